// SPDX-License-Identifier: GPL-3.0-or-later
// Rastella's drawing exports: an image scaled into a rectangle of a device context, and the
// image's palette realised in a device context.
#include "rastella/rastella.h"

#include "platform/drawing/gdi_device_context.h"
#include "rastella/core/image_basics.h"
#include "rastella/kit/kit.h"

extern "C" {

int DrawImage(HIMAGE image, HDC dc, int x, int y, int width, int height, int stretchMode) {
    return rastella::DrawImage(image, dc, x, y, width, height, stretchMode);
}

int DrawImageEx(HIMAGE image, HDC dc, int x, int y, int width, int height, int stretchMode) {
    return rastella::DrawImageEx(image, dc, x, y, width, height, stretchMode);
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
