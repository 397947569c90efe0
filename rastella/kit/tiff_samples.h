// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Turns the decoded samples of a TIFF directory into a bitmap: any unsigned depth from 1 to 16
// bits, grey, RGB, CMYK or palette, interleaved or planar, with alpha composed over white.
// Colours are taken to sRGB before alpha is composed when the file's profile asks for it.

#include "platform/drawing/dib_section.h"
#include "rastella/kit/color_profile.h"
#include "rastella/kit/tiff_planes.h"

#include <memory>
#include <vector>

struct CTiffSampleLayout {
    CTiffGeometry geometry;
    std::uint16_t nPhotometric = PHOTOMETRIC_MINISBLACK;
    int nSamples = 1;      // per pixel, extra samples included
    int nColorSamples = 1; // 1 grey or palette index, 3 RGB, 4 CMYK
    int nAlpha = -1;       // index of the alpha sample, or -1
    bool bAssociatedAlpha = false;
    std::vector<RGBQUAD> arrPalette; // palette images: one entry per possible index
    // To sRGB, for the pixels' layout (BGR, grey or CMYK); null when they are shown as decoded.
    // A palette image's palette is converted already and has none.
    std::shared_ptr<const CSrgbConversion> pConversion;

    // Grey without alpha stays 8 bits with a grey palette; the rest is 24 bits.
    int DibBits() const {
        return nColorSamples == 1 && nPhotometric != PHOTOMETRIC_PALETTE && nAlpha < 0 ? 8 : 24;
    }
};

// Null when the samples cannot be decoded or the picture is too large to hold.
std::unique_ptr<CDibSection> DecodeTiffSamples(TIFF* tif, const CTiffSampleLayout& layout);
