// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Rotation of a picture by any angle.

#include "platform/drawing/dib_section.h"

#include <memory>

// A new picture turned counter-clockwise (as seen on screen) by hundredths of a degree; a
// negative angle turns clockwise. Whole quarter turns move pixels exactly and keep the depth and
// palette. Any other angle gives a 24-bit picture, sampled bilinearly, on a canvas just large
// enough for the turned picture; the corners it leaves uncovered take the fill colour (its red,
// green and blue bytes), which also blends into the picture's edges so they do not stair-step.
// Null when the result cannot be held.
std::unique_ptr<CDibSection> RotateDib(const CDibSection& image, int hundredthsOfDegree,
                                       COLORREF fill);
