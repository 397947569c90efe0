// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// ICC profiles made to order with lcms, as the bytes a file would embed.

#include <cstdint>
#include <vector>

using CProfileBytes = std::vector<std::uint8_t>;

CProfileBytes SrgbProfileBytes();
// sRGB written as older profiles do: a 1024-entry curve and colorants rounded differently.
CProfileBytes TabulatedSrgbProfileBytes();
CProfileBytes AdobeRgbProfileBytes();  // Adobe RGB (1998): D65, gamma 563/256
CProfileBytes DisplayP3ProfileBytes(); // P3 primaries, D65, sRGB curve
CProfileBytes GrayGammaProfileBytes(); // D50 grey, gamma 2.2
CProfileBytes GraySrgbProfileBytes();  // D50 grey with sRGB's curve
