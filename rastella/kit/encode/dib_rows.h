// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Row access shared by the writers, the colour reduction and the rotation: every depth a
// CDibSection holds can be read as plain colour.

#include "platform/dib_section.h"

#include <cstdint>

// Palette index of pixel x in a 1, 4 or 8-bit row (most significant bits first).
inline int PaletteIndexAt(const std::uint8_t* row, int x, int bitsPerPixel) {
    switch (bitsPerPixel) {
    case 1:
        return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4:
        return (x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4);
    default:
        return row[x];
    }
}

inline void SetPaletteIndex(std::uint8_t* row, int x, int bitsPerPixel, int index) {
    switch (bitsPerPixel) {
    case 1: {
        const int shift = 7 - (x & 7);
        row[x >> 3] =
            static_cast<std::uint8_t>((row[x >> 3] & ~(1 << shift)) | ((index & 1) << shift));
        break;
    }
    case 4:
        if (x & 1)
            row[x >> 1] = static_cast<std::uint8_t>((row[x >> 1] & 0xF0) | (index & 0x0F));
        else
            row[x >> 1] = static_cast<std::uint8_t>((row[x >> 1] & 0x0F) | ((index & 0x0F) << 4));
        break;
    default:
        row[x] = static_cast<std::uint8_t>(index);
        break;
    }
}

// The palette entry for an index; an index past the palette reads as black.
RGBQUAD PaletteColor(const CDibSection& dib, int index);

// Row y as blue, green, red triples (3 x width bytes), whatever the depth.
void ReadRowBgr(const CDibSection& dib, int y, std::uint8_t* bgr);

// Row y as red, green, blue, 255 quadruples (4 x width bytes), whatever the depth.
void ReadRowRgba(const CDibSection& dib, int y, std::uint8_t* rgba);

// A 24-bit copy of any picture; null when it cannot be held.
std::unique_ptr<CDibSection> ToBgr24(const CDibSection& dib);
