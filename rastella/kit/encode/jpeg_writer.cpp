// SPDX-License-Identifier: GPL-3.0-or-later
#include "rastella/kit/encode/dib_rows.h"
#include "rastella/kit/encode/fd_stream.h"
#include "rastella/kit/encode/format_writers.h"

#include <csetjmp>
#include <vector>

#include <jpeglib.h>

namespace {

constexpr int kDefaultQuality = 75;

struct CJpegErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

[[noreturn]] void LeaveOnJpegError(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<CJpegErrorManager*>(cinfo->err)->jump, 1);
}

void IgnoreJpegMessage(j_common_ptr, int) {}

// libjpeg reports errors by longjmp, so nothing with a destructor lives between setjmp and the
// end of this function; rowBuffer is sized by the caller.
bool Compress(std::FILE* stream, const CDibSection& image, int quality, bool optimise,
              std::vector<std::uint8_t>& rowBuffer) {
    jpeg_compress_struct cinfo;
    CJpegErrorManager error;
    cinfo.err = jpeg_std_error(&error.pub);
    error.pub.error_exit = LeaveOnJpegError;
    error.pub.emit_message = IgnoreJpegMessage;
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, stream);
    cinfo.image_width = static_cast<JDIMENSION>(image.Width());
    cinfo.image_height = static_cast<JDIMENSION>(image.Height());
    // The pixels arrive in the DIB's own byte order; libjpeg-turbo swizzles while it encodes.
    const bool direct = image.BitsPerPixel() == 24 || image.BitsPerPixel() == 32;
    cinfo.in_color_space = image.BitsPerPixel() == 32 ? JCS_EXT_BGRX : JCS_EXT_BGR;
    cinfo.input_components = image.BitsPerPixel() == 32 ? 4 : 3;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    cinfo.optimize_coding = optimise ? TRUE : FALSE;
    // Full colour resolution: gallery pictures are small, and halving the colour detail of a
    // shrunk photo shows on every coloured edge.
    for (int c = 0; c < cinfo.num_components; ++c)
        cinfo.comp_info[c].h_samp_factor = cinfo.comp_info[c].v_samp_factor = 1;
    if (image.bmih.biXPelsPerMeter > 0 && image.bmih.biYPelsPerMeter > 0) {
        cinfo.density_unit = 2; // dots per centimetre
        cinfo.X_density = static_cast<UINT16>((image.bmih.biXPelsPerMeter + 50) / 100);
        cinfo.Y_density = static_cast<UINT16>((image.bmih.biYPelsPerMeter + 50) / 100);
    }
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        const int y = static_cast<int>(cinfo.next_scanline);
        JSAMPROW row;
        if (direct) {
            row = const_cast<JSAMPROW>(image.Row(y));
        } else {
            ReadRowBgr(image, y, rowBuffer.data());
            row = rowBuffer.data();
        }
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

} // namespace

bool WriteJpeg(int fd, const CDibSection& image, const COptionBlock& options) {
    if (image.Width() > JPEG_MAX_DIMENSION || image.Height() > JPEG_MAX_DIMENSION)
        return false;
    FilePtr stream = OpenWriteStream(fd);
    if (!stream)
        return false;
    std::vector<std::uint8_t> rowBuffer(static_cast<std::size_t>(image.Width()) * 3);
    const int quality = options.Number("LOSSY_QUALITY", kDefaultQuality);
    if (!Compress(stream.get(), image, quality, options.IsOn("COMPRESS", true), rowBuffer))
        return false;
    return CloseWriteStream(std::move(stream));
}
