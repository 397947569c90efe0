// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reduction of a picture to a palette of at most 2, 16 or 256 colours.

#include "platform/drawing/dib_section.h"

#include <memory>

// A new picture of 1 bit (2 colours or fewer), 4 bits (up to 16) or 8 bits (up to 256) with a
// palette built for it; the source may be of any depth. The option word chooses how pixels are
// mapped to the palette: 0 maps each pixel to its nearest palette colour, any other value (the
// system passes 8, 12 and 32) spreads the error to the neighbours (Floyd-Steinberg diffusion),
// which keeps gradients of photos smooth. Null for a colour count outside 2..256 or on failure.
std::unique_ptr<CDibSection> ReduceColors(const CDibSection& image, int colours, int options);
