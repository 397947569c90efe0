// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/drawing/dib_section.h"

#include <cstdint>
#include <new>

#include <sys/mman.h>

namespace {
// Beyond this a picture is refused rather than attempted: 1 GiB of pixels.
constexpr std::size_t kMaxDibBytes = std::size_t{1} << 30;
constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;

// Large pictures are written once from end to end: backing them with huge pages saves the
// kernel hundreds of page faults per megapixel. Only whole huge pages inside the block qualify.
void AdviseHugePages(void* start, std::size_t bytes) {
    const auto begin = (reinterpret_cast<std::uintptr_t>(start) + kHugePage - 1) & ~(kHugePage - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(start) + bytes) & ~(kHugePage - 1);
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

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
    if (width <= 0 || height <= 0 || !DepthSupported(bitsPerPixel))
        return false;
    const std::size_t stride = CDibSection::StrideFor(width, bitsPerPixel);
    return stride <= kMaxDibBytes / static_cast<std::size_t>(height);
}

std::unique_ptr<CDibSection> CreateDibSection(int width, int height, int bitsPerPixel) {
    if (!DibSizeAcceptable(width, height, bitsPerPixel))
        return nullptr;
    const std::size_t stride = CDibSection::StrideFor(width, bitsPerPixel);
    try {
        auto dib = std::make_unique<CDibSection>();
        dib->bmih.biSize = sizeof(BITMAPINFOHEADER);
        dib->bmih.biWidth = width;
        dib->bmih.biHeight = height;
        dib->bmih.biPlanes = 1;
        dib->bmih.biBitCount = static_cast<WORD>(bitsPerPixel);
        dib->bmih.biCompression = BI_RGB;
        const std::size_t bytes = stride * static_cast<std::size_t>(height);
        dib->bits.reserve(bytes); // zeroed, and not yet touched
        if (bytes >= 2 * kHugePage)
            AdviseHugePages(dib->bits.data(), bytes);
        dib->bits.resize(bytes);
        return dib;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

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
