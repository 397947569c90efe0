// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dib_section.h"

#include <new>

namespace {
// Beyond this a picture is refused rather than attempted: 1 GiB of pixels.
constexpr std::size_t kMaxDibBytes = std::size_t{1} << 30;
} // namespace

std::unique_ptr<CDibSection> CreateDibSection(int width, int height, int bitsPerPixel) {
    if (width <= 0 || height <= 0)
        return nullptr;
    switch (bitsPerPixel) {
    case 1: case 4: case 8: case 24: case 32: break;
    default: return nullptr;
    }
    const std::size_t stride = CDibSection::StrideFor(width, bitsPerPixel);
    if (stride > kMaxDibBytes / static_cast<std::size_t>(height))
        return nullptr;
    auto dib = std::make_unique<CDibSection>();
    dib->bmih.biSize = sizeof(BITMAPINFOHEADER);
    dib->bmih.biWidth = width;
    dib->bmih.biHeight = height;
    dib->bmih.biPlanes = 1;
    dib->bmih.biBitCount = static_cast<WORD>(bitsPerPixel);
    dib->bmih.biCompression = BI_RGB;
    try {
        dib->bits.assign(stride * static_cast<std::size_t>(height), 0);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return dib;
}
