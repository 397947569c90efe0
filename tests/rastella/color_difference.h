// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How far apart two sRGB colours look: CIEDE2000 over CIE L*a*b* (D65). About 1 is the smallest
// difference an observer sees side by side; decodes that agree within a mean of 2 are the same
// picture to the eye.

#include <cstddef>
#include <cstdint>

struct CLab {
    double dL = 0;
    double dA = 0;
    double dB = 0;
};

// An 8-bit sRGB colour in L*a*b* relative to D65 white.
CLab SrgbToLab(std::uint8_t red, std::uint8_t green, std::uint8_t blue);

// The CIEDE2000 colour difference (kL = kC = kH = 1).
double DeltaE2000(const CLab& first, const CLab& second);
double DeltaE2000(const std::uint8_t first[3], const std::uint8_t second[3]);

// Mean CIEDE2000 over count pixels of two R G B buffers (3 bytes a pixel, red first).
double MeanDeltaE2000(const std::uint8_t* first, const std::uint8_t* second, std::size_t count);
