// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Row access shared by the writers, the colour reduction and the rotation: every depth a
// CDibSection holds can be read as plain colour.

#include "platform/drawing/dib_section.h"
#include "rastella/kit/pixel_access.h"

#include <cstdint>

// The palette entry for an index; an index past the palette reads as black.
RGBQUAD PaletteColor(const CDibSection& dib, int index);

// Row y as blue, green, red triples (3 x width bytes), whatever the depth.
void ReadRowBgr(const CDibSection& dib, int y, std::uint8_t* bgr);

// Row y as red, green, blue, 255 quadruples (4 x width bytes), whatever the depth.
void ReadRowRgba(const CDibSection& dib, int y, std::uint8_t* rgba);

// A 24-bit copy of any picture; null when it cannot be held.
std::unique_ptr<CDibSection> ToBgr24(const CDibSection& dib);
