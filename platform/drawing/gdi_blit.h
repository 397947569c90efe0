// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Copies between the bitmaps selected into two device contexts. The target must be 24 or 32
// bits; the source may be any depth a bitmap can have. Only SRCCOPY is supported.

#include "platform/drawing/gdi_device_context.h"

// Copies width x height pixels from (sourceX, sourceY) to (x, y), clipped to both bitmaps.
BOOL BitBlt(HDC target, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
            DWORD rop);
// Scales the source rectangle onto the target rectangle. HALFTONE averages (smooth filter); the
// other modes keep one source pixel per target pixel, as GDI's colour-on-colour mode does.
// Mirroring by negative sizes is not supported.
BOOL StretchBlt(HDC target, int x, int y, int width, int height, HDC source, int sourceX,
                int sourceY, int sourceWidth, int sourceHeight, DWORD rop);
