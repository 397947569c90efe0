// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reference decodes stored as 8-bit PNGs (RGB, RGBA or grey), read back as R G B with any alpha
// composed over white, as the kit shows such pictures; and a kit bitmap in the same form.

#include "platform/drawing/dib_section.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct CRgbPicture {
    int nWidth = 0;
    int nHeight = 0;
    std::vector<std::uint8_t> arrPixels; // R G B, rows top down, no padding

    const std::uint8_t* At(int x, int y) const {
        return arrPixels.data() + (static_cast<std::size_t>(y) * nWidth + x) * 3;
    }
};

// Nothing when the file cannot be read as a PNG.
std::optional<CRgbPicture> ReadReferencePng(const std::string& path);
// A bitmap of 1, 4, 8 (palette) or 24 bits as R G B.
CRgbPicture RgbOf(const CDibSection& dib);
// The region (x, y, width, height) of a picture; it must lie inside.
CRgbPicture CropOf(const CRgbPicture& picture, int x, int y, int width, int height);
// The N x N box mean (rounded half up) of the picture: floor(W/N) x floor(H/N), as the corpus
// makes its reduced references.
CRgbPicture BoxMeanOf(const CRgbPicture& picture, int factor);
// Peak signal-to-noise ratio over all channels, in dB; 99 for identical pictures.
double PsnrOf(const CRgbPicture& first, const CRgbPicture& second);
