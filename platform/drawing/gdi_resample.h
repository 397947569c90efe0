// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Scaled drawing of one bitmap into another. The smooth filter averages the exact area each
// destination pixel covers when shrinking and interpolates with a Catmull-Rom cubic when
// enlarging, so thumbnails stay free of aliasing; the nearest filter picks one source pixel per
// destination pixel. The work is separable, in fixed point, and large jobs share the idle cores.

#include "platform/drawing/dib_section.h"
#include "platform/drawing/win_types.h"

enum class EResampleFilter { Nearest, Smooth };

// A part of the source in source pixels; fractional edges are allowed (a reduced decode of an
// image maps a whole-pixel rectangle of the full image onto fractions of its own pixels).
struct CSourceWindow {
    double dX = 0;
    double dY = 0;
    double dWidth = 0;
    double dHeight = 0;
};

// Draws the window of source scaled onto the destination rectangle of target, writing only the
// pixels that lie inside clip and inside target. Source: 1, 4 or 8 bits with a palette, 24 or 32
// bits; target: 24 or 32 bits. False for depths it cannot handle, an empty window or rectangle,
// or when memory runs out; a rectangle that is entirely clipped away is drawn successfully.
bool ResampleDib(const CDibSection& source, const CSourceWindow& window, CDibSection& target,
                 const RECT& destination, const RECT& clip, EResampleFilter filter);
