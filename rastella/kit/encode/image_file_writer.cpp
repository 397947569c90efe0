// SPDX-License-Identifier: GPL-3.0-or-later
#include "rastella/kit/encode/image_file_writer.h"

#include "platform/files/fs_atomic_file.h"
#include "platform/files/fs_paths.h"
#include "rastella/kit/encode/format_writers.h"
#include "rastella/kit/encode/image_format.h"

namespace {

// Checks a picture and its options, then has the encoder for the path's extension write it to a
// temporary file that replaces the target only on success. WriteImageFile turns away unknown
// formats, malformed pictures and forbidden overwrites before it creates anything. The encoders
// rely on the checks made here: positive sides, a depth of 1, 4, 8, 24 or 32 bits, enough bytes
// for all rows and at most 256 palette entries.
bool IsWellFormed(const CDibSection& image) {
    if (image.Width() <= 0 || image.Height() <= 0)
        return false;
    switch (image.BitsPerPixel()) {
    case 1:
    case 4:
    case 8:
    case 24:
    case 32:
        break;
    default:
        return false;
    }
    return image.bits.size() >= image.Stride() * static_cast<std::size_t>(image.Height()) &&
           image.palette.size() <= 256;
}

} // namespace

bool WriteImageFile(const std::string& path, const CDibSection& image,
                    const COptionBlock& options) {
    const EImageFormat format = ImageFormatFromPath(path);
    if (format == EImageFormat::None || !IsWellFormed(image))
        return false;
    const bool overwrite = options.IsOn("OVERWRITE", true);
    // Without an existing file there is nothing to extend, so APPEND then falls back to an
    // ordinary write.
    const bool append = (format == EImageFormat::Tiff || format == EImageFormat::Gif) &&
                        options.IsOn("APPEND", false) && IsFile(path);
    if (!append && !overwrite && PathExists(path))
        return false;

    const auto file = CAtomicFile::Create(path);
    if (!file)
        return false;
    bool written = false;
    switch (format) {
    case EImageFormat::Bmp:
        written = WriteBmp(file->Fd(), image);
        break;
    case EImageFormat::Jpeg:
        written = WriteJpeg(file->Fd(), image, options);
        break;
    case EImageFormat::Png:
        written = WritePng(file->Fd(), image, options);
        break;
    case EImageFormat::Gif:
        // The GIF writer reads the old frames from the target path itself, while the new stream
        // goes to the temporary file.
        written = WriteGif(file->Fd(), image, options, append ? path.c_str() : nullptr);
        break;
    case EImageFormat::Tiff:
        // TIFF is extended in place, so the old pages must be in the temporary file before the
        // writer opens it.
        written = (!append || file->CopyContentsOf(path)) &&
                  WriteTiff(file->Fd(), image, options, append);
        break;
    case EImageFormat::Webp:
        written = WriteWebp(file->Fd(), image, options);
        break;
    case EImageFormat::None:
        break;
    }
    // An append replaces the file it extended; otherwise OVERWRITE decides.
    return written && file->Commit(append || overwrite);
}
