// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The 24-bit canvas every new picture is made on, and its hand-over to a new image.

#include "rastella/core/gdi_scope.h"
#include "rastella/rastella.h"

namespace rastella {

// A width x height 24-bit DIB section (header of 40 bytes, positive height, no colour table),
// filled with the background colour unless that is CLR_NONE_FILL; null when it cannot be made.
HBITMAP CreateEmptyDIBSection(int width, int height, COLORREF background);

inline CBitmapPtr NewCanvas(int width, int height, COLORREF background) {
    return CBitmapPtr(rastella::CreateEmptyDIBSection(width, height, background));
}

// A new image that owns the finished canvas; null, and the canvas deleted, when none could be
// made. The canvas must no longer be selected into any context.
HIMAGE WrapCanvas(CBitmapPtr canvas);

} // namespace rastella
