// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small pixel operations the simple format readers share.

#include "platform/drawing/dib_section.h"

#include <cstdint>
#include <memory>
#include <vector>

// True when a picture of this size can be held as a DIB of this depth: positive sides, within
// the kit's pixel limit and no more bytes than CreateDibSection accepts.
bool FitsInDib(std::int64_t width, std::int64_t height, int bitsPerPixel);

inline RGBQUAD MakeRgbQuad(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return RGBQUAD{blue, green, red, 0};
}

// A DIB whose palette has all 2^bits entries: the file's colours first, black after them, so
// that every index a damaged file may hold names a colour.
std::unique_ptr<CDibSection> CreatePaletteDib(int width, int height, int bitsPerPixel,
                                              const std::vector<RGBQUAD>& colours);

// 256 greys, black to white.
std::vector<RGBQUAD> GreyRamp();
