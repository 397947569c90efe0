// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A device-independent bitmap held in memory: the pixel store of every surface a device context
// draws into and of every decoded image. Rows are kept top-down with the DIB row alignment of
// four bytes; the header reports a positive (bottom-up) height as Windows DIB sections do, which
// only matters to code that looks at the header.

#include "platform/drawing/win_types.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <utility>
#include <vector>

// Pixel memory comes zeroed from calloc, which skips the clearing for fresh pages from the
// system: a decoder that writes every pixel then pays for no extra pass over a large picture.
// Elements a vector adds are left as the memory holds them (zero when newly allocated).
template <typename T> struct CPixelAllocator {
    using value_type = T;
    CPixelAllocator() = default;
    template <typename U> CPixelAllocator(const CPixelAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) {
        if (void* p = std::calloc(n, sizeof(T)))
            return static_cast<T*>(p);
        throw std::bad_alloc();
    }
    void deallocate(T* p, std::size_t) noexcept { std::free(p); }
    template <typename U> void construct(U* p) noexcept { ::new (static_cast<void*>(p)) U; }
    template <typename U, typename... A> void construct(U* p, A&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<A>(args)...);
    }
    template <typename U> bool operator==(const CPixelAllocator<U>&) const noexcept { return true; }
};

struct CDibSection {
    BITMAPINFOHEADER bmih{};      // biWidth, biHeight (> 0), biBitCount, biClrUsed
    std::vector<RGBQUAD> palette; // 2^bits entries or fewer for 1, 4 and 8 bits; empty otherwise
    std::vector<std::uint8_t, CPixelAllocator<std::uint8_t>> bits; // top-down rows of Stride()
    // Device contexts this bitmap is selected into; a selected bitmap cannot be deleted.
    int nSelections = 0;

    int Width() const { return bmih.biWidth; }
    int Height() const { return bmih.biHeight; }
    int BitsPerPixel() const { return bmih.biBitCount; }
    // Bytes per row: a multiple of four, as in a Windows DIB.
    std::size_t Stride() const { return StrideFor(bmih.biWidth, bmih.biBitCount); }
    std::uint8_t* Row(int y) { return bits.data() + static_cast<std::size_t>(y) * Stride(); }
    const std::uint8_t* Row(int y) const {
        return bits.data() + static_cast<std::size_t>(y) * Stride();
    }

    static std::size_t StrideFor(int width, int bitsPerPixel) {
        return ((static_cast<std::size_t>(width) * bitsPerPixel + 31) / 32) * 4;
    }
};

// Supported depths: 1, 4 and 8 bits (palette indices, most significant bits first), 24 bits
// (blue, green, red) and 32 bits (blue, green, red, unused). Pixels start zeroed. Returns null
// for a size that is not positive, an unsupported depth or a picture too large to hold.
std::unique_ptr<CDibSection> CreateDibSection(int width, int height, int bitsPerPixel);

// Whether a picture of this size and depth stays within what CreateDibSection accepts.
bool DibSizeAcceptable(int width, int height, int bitsPerPixel);

// A copy of the pixels and palette, not selected anywhere; null when memory runs out.
std::unique_ptr<CDibSection> CopyDibSection(const CDibSection& source);
