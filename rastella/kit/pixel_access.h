// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Pixel-level helpers shared by the kit's readers and writers: palette indices packed 1, 2, 4
// or 8 to a byte, colour channels under a bit mask, and alpha composed over white.

#include <bit>
#include <cstdint>

// Palette index of pixel x in a row of 1, 2, 4 or 8-bit indices (most significant bits first).
inline int PaletteIndexAt(const std::uint8_t* row, int x, int bitsPerPixel) {
    switch (bitsPerPixel) {
    case 1:
        return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 2:
        return (row[x >> 2] >> (6 - 2 * (x & 3))) & 3;
    case 4:
        return (x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4);
    default:
        return row[x];
    }
}

// Stores the low bits of index as pixel x of such a row, keeping its neighbours.
inline void SetPaletteIndex(std::uint8_t* row, int x, int bitsPerPixel, int index) {
    if (bitsPerPixel >= 8) {
        row[x] = static_cast<std::uint8_t>(index);
        return;
    }
    const int perByte = 8 / bitsPerPixel;
    const int shift = (perByte - 1 - x % perByte) * bitsPerPixel;
    const int mask = ((1 << bitsPerPixel) - 1) << shift;
    std::uint8_t& byte = row[x / perByte];
    byte = static_cast<std::uint8_t>((byte & ~mask) | ((index << shift) & mask));
}

// Rewrites width 2-bit indices as 4-bit ones, the depth a DIB can hold; from the right, so
// that source and target may be the same row.
inline void Widen2To4(const std::uint8_t* source, std::uint8_t* target, int width) {
    for (int x = width - 1; x >= 0; --x)
        SetPaletteIndex(target, x, 4, PaletteIndexAt(source, x, 2));
}

// One colour channel of a 16 or 32-bit pixel, scaled to 8 bits.
struct CMaskedChannel {
    std::uint32_t nMask = 0;
    int nShift = 0;
    int nBits = 0;

    std::uint8_t Extract(std::uint32_t pixel) const {
        const std::uint64_t value = (pixel & nMask) >> nShift;
        if (nBits == 8)
            return static_cast<std::uint8_t>(value);
        if (nBits == 0)
            return 0;
        const std::uint64_t top = (std::uint64_t{1} << nBits) - 1;
        return static_cast<std::uint8_t>((value * 255 + top / 2) / top);
    }
};

// The channel a mask selects; false when the mask is not one run of bits. A zero mask makes a
// channel that reads as 0.
inline bool MakeMaskedChannel(std::uint32_t mask, CMaskedChannel& channel) {
    channel = CMaskedChannel{};
    if (mask == 0)
        return true;
    const int shift = std::countr_zero(mask);
    const std::uint32_t bits = mask >> shift;
    if ((bits & (bits + 1)) != 0)
        return false;
    channel.nMask = mask;
    channel.nShift = shift;
    channel.nBits = std::popcount(bits);
    return true;
}

// Colour c seen through alpha a over a white background.
inline std::uint8_t OverWhite(int c, int a) {
    return static_cast<std::uint8_t>((c * a + 255 * (255 - a) + 127) / 255);
}

// A row of BGRA pixels seen over white, as BGR.
inline void ComposeOverWhite(const std::uint8_t* bgra, std::uint8_t* bgr, int width) {
    for (int x = 0; x < width; ++x, bgra += 4, bgr += 3) {
        const int a = bgra[3];
        for (int c = 0; c < 3; ++c)
            bgr[c] = OverWhite(bgra[c], a);
    }
}
