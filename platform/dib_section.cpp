// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dib_section.h"

#include <new>

namespace {
// Beyond this a picture is refused rather than attempted: 1 GiB of pixels.
constexpr std::size_t kMaxDibBytes = std::size_t{1} << 30;

bool DepthSupported(int bitsPerPixel) {
    switch (bitsPerPixel) {
    case 1:
    case 4:
    case 8:
    case 24:
    case 32:
        return true;
    default:
        return false;
    }
}
} // namespace

bool DibSizeAcceptable(int width, int height, int bitsPerPixel) {
    // Comes before the arithmetic: it keeps a zero height out of the division and a negative size
    // out of the unsigned casts.
    if (width <= 0 || height <= 0 || !DepthSupported(bitsPerPixel))
        return false;
    const std::size_t stride = CDibSection::StrideFor(width, bitsPerPixel);
    // Dividing the limit avoids a product of stride and height that could overflow. For a height
    // of 1024 the stride may be up to 1048576 bytes.
    return stride <= kMaxDibBytes / static_cast<std::size_t>(height);
}

std::unique_ptr<CDibSection> CreateDibSection(int width, int height, int bitsPerPixel) {
    if (!DibSizeAcceptable(width, height, bitsPerPixel))
        return nullptr;
    const std::size_t stride = CDibSection::StrideFor(width, bitsPerPixel);
    // Running out of memory gives null just as a refused size does, so callers have one failure to
    // test.
    try {
        auto dib = std::make_unique<CDibSection>();
        dib->bmih.biSize = sizeof(BITMAPINFOHEADER);
        dib->bmih.biWidth = width;
        // A positive height in this header means the rows are stored bottom-up.
        dib->bmih.biHeight = height;
        dib->bmih.biPlanes = 1;
        dib->bmih.biBitCount = static_cast<WORD>(bitsPerPixel);
        dib->bmih.biCompression = BI_RGB;
        dib->bits.assign(stride * static_cast<std::size_t>(height), 0);
        return dib;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// If an assignment runs out of memory, the partly filled copy is freed and null returned; the
// source is unchanged.
std::unique_ptr<CDibSection> CopyDibSection(const CDibSection& source) {
    try {
        auto copy = std::make_unique<CDibSection>();
        copy->bmih = source.bmih;
        copy->palette = source.palette;
        copy->bits = source.bits;
        return copy;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
