// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Solid fills and one-pixel lines on the bitmap selected into a memory device context. Drawing
// is clipped to the bitmap; 1, 4 and 8-bit bitmaps take the nearest palette entry.

#include "platform/drawing/gdi_device_context.h"

// Fills [left, right) x [top, bottom) with the brush's colour; 0 without a context, bitmap or
// brush.
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
// Moves the current position; the old one goes to previous when it is not null.
BOOL MoveToEx(HDC dc, int x, int y, POINT* previous);
// Draws with the selected pen from the current position to (x, y), the start pixel included and
// the end pixel left out, and makes (x, y) the current position.
BOOL LineTo(HDC dc, int x, int y);
