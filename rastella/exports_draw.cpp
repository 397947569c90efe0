// SPDX-License-Identifier: GPL-3.0-or-later
// Rastella's drawing exports: an image scaled into a rectangle of a device context, and the
// image's palette realised in a device context.
#include "rastella/rastella.h"

#include "platform/gdi_device_context.h"
#include "rastella/kit/kit.h"

#include <algorithm>
#include <climits>

namespace {
LONG ClampToLong(long long value) {
    return static_cast<LONG>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

// The rectangle an image is drawn into at (x, y): the size given, or where a size is not
// positive the image's own size less one pixel, as callers of this library have always had it.
RECT DrawRectangle(HIMAGE image, int x, int y, int width, int height) {
    RECT rect;
    rect.left = x;
    rect.top = y;
    rect.right = ClampToLong(width > 0 ? static_cast<long long>(x) + width
                                       : static_cast<long long>(x) + GetWidth(image) - 1);
    rect.bottom = ClampToLong(height > 0 ? static_cast<long long>(y) + height
                                         : static_cast<long long>(y) + GetHeight(image) - 1);
    return rect;
}

// Draws with the kit's plain or effect draw; raster images get the caller's stretch mode set
// first, vector images leave the context's mode alone.
template <typename KitDraw>
int DrawWith(HIMAGE image, HDC dc, int x, int y, int width, int height, int stretchMode,
             KitDraw draw) {
    if (!image || !dc)
        return 0;
    try {
        const RECT rect = DrawRectangle(image, x, y, width, height);
        if (!IsVectorImage(image))
            SetStretchBltMode(dc, stretchMode);
        return draw(rect);
    } catch (...) {
        return 0;
    }
}
} // namespace

extern "C" {

int DrawImage(HIMAGE image, HDC dc, int x, int y, int width, int height, int stretchMode) {
    return DrawWith(image, dc, x, y, width, height, stretchMode, [&](const RECT& rect) {
        return ImgDrawImage(image, dc, &rect, nullptr) != 0 ? 1 : 0;
    });
}

int DrawImageEx(HIMAGE image, HDC dc, int x, int y, int width, int height, int stretchMode) {
    return DrawWith(image, dc, x, y, width, height, stretchMode, [&](const RECT& rect) {
        return ImgDrawImageFX(image, dc, &rect, nullptr, 13, 10, 10, 0, 0, 0, 0) == 1 ? 1 : 0;
    });
}

int SetPalette(HIMAGE image, HDC dc) {
    if (!image || !dc)
        return 0;
    try {
        HPALETTE palette = ImgGetPalette(image);
        if (!palette)
            return 0;
        SelectPalette(dc, palette, FALSE);
        return RealizePalette(dc) != GDI_ERROR ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

} // extern "C"
