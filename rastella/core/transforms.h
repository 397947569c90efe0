// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Scaled copies, rendering of drawings, rotation and the proportional fit. Every new picture is
// a 24-bit canvas the source is drawn into, owned by a new image. The functions that take the
// address of a handle work in place: on success the old image is closed and the new one stored.

#include "rastella/rastella.h"

namespace rastella {

// A width x height copy (-1 for either means the image's own); other values are used as given,
// so one that is not positive fails. Uncovered pixels show the background.
HIMAGE Clone(HIMAGE image, int width, int height, int stretchMode, COLORREF background);
// Replaces the image by a width x height copy; 0, with the image untouched, for a size that is
// not positive or a copy that cannot be made.
int StretchImage(HIMAGE* image, int width, int height, int ignored, int stretchMode,
                 COLORREF background);
// A copy fitted within the maxima without enlarging; when a maximum is not positive, a copy at
// the image's own size.
HIMAGE Rasterize(HIMAGE image, int maxWidth, int maxHeight, COLORREF background);
// Opens a file; a drawing comes back rendered with Rasterize, a raster image as opened.
HIMAGE InitImageRast(const char* path, int maxWidth, int maxHeight, COLORREF background);
// Replaces the image by one turned counter-clockwise by degrees (to the nearest hundredth), the
// uncovered corners taking the fill colour.
int Rotate(HIMAGE* image, double degrees, COLORREF fill);
// Rewrites width and height to fit the maxima, enlarging as well as shrinking, with the scale
// factor held in single precision as callers have always had it (640 x 480 into 100 x 100 gives
// 99 x 74). FALSE, values untouched, only where the arithmetic has no answer (no value, a
// factor of zero, a result beyond an int).
BOOL CalculateProportionallyRect(int* width, int* height, int maxWidth, int maxHeight);

} // namespace rastella
