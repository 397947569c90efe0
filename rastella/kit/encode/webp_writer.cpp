// SPDX-License-Identifier: GPL-3.0-or-later
#include "rastella/kit/encode/dib_rows.h"
#include "rastella/kit/encode/fd_stream.h"
#include "rastella/kit/encode/format_writers.h"

#include <algorithm>
#include <memory>

#include <webp/encode.h>

namespace {

constexpr int kDefaultQuality = 75;
// libwebp's middle effort: within a few percent of the smallest files at about half the time
// of the slowest methods, which matters for a run that writes a copy of every picture.
constexpr int kMethod = 4;

struct CPictureScope {
    WebPPicture m_picture;
    CPictureScope() { WebPPictureInit(&m_picture); }
    ~CPictureScope() { WebPPictureFree(&m_picture); }
    CPictureScope(const CPictureScope&) = delete;
    CPictureScope& operator=(const CPictureScope&) = delete;
};

struct CMemoryScope {
    WebPMemoryWriter m_writer;
    CMemoryScope() { WebPMemoryWriterInit(&m_writer); }
    ~CMemoryScope() { WebPMemoryWriterClear(&m_writer); }
    CMemoryScope(const CMemoryScope&) = delete;
    CMemoryScope& operator=(const CMemoryScope&) = delete;
};

// Hands the DIB's own rows to the encoder; palette pictures are widened to 24 bits first.
bool Import(WebPPicture& picture, const CDibSection& image) {
    const int stride = static_cast<int>(image.Stride());
    if (image.BitsPerPixel() == 24)
        return WebPPictureImportBGR(&picture, image.Row(0), stride) != 0;
    if (image.BitsPerPixel() == 32)
        return WebPPictureImportBGRX(&picture, image.Row(0), stride) != 0;
    const std::unique_ptr<CDibSection> wide = ToBgr24(image);
    return wide &&
           WebPPictureImportBGR(&picture, wide->Row(0), static_cast<int>(wide->Stride())) != 0;
}

} // namespace

bool WriteWebp(int fd, const CDibSection& image, const COptionBlock& options) {
    if (image.Width() > WEBP_MAX_DIMENSION || image.Height() > WEBP_MAX_DIMENSION)
        return false;
    WebPConfig config;
    const float quality =
        static_cast<float>(std::clamp(options.Number("LOSSY_QUALITY", kDefaultQuality), 0, 100));
    if (!WebPConfigPreset(&config, WEBP_PRESET_PHOTO, quality))
        return false;
    config.method = kMethod;
    if (!WebPValidateConfig(&config))
        return false;

    CPictureScope scope;
    WebPPicture& picture = scope.m_picture;
    picture.use_argb = 0;
    picture.width = image.Width();
    picture.height = image.Height();
    CMemoryScope memory;
    picture.writer = WebPMemoryWrite;
    picture.custom_ptr = &memory.m_writer;
    if (!Import(picture, image) || !WebPEncode(&config, &picture))
        return false;

    FilePtr stream = OpenWriteStream(fd);
    if (!stream)
        return false;
    if (std::fwrite(memory.m_writer.mem, 1, memory.m_writer.size, stream.get()) !=
        memory.m_writer.size)
        return false;
    return CloseWriteStream(std::move(stream));
}
