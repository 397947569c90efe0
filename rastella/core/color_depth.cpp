// SPDX-License-Identifier: GPL-3.0-or-later
#include "rastella/core/color_depth.h"

#include "platform/drawing/gdi_blit.h"
#include "rastella/core/canvas.h"
#include "rastella/core/image_basics.h"
#include "rastella/kit/kit.h"
#include "rastella/kit/kit_image.h"

#include <climits>
#include <cstdlib>

namespace rastella {

namespace {
// Copies width x height pixels of the image from (x, y) on to the top left of the canvas. The
// image's own bitmap is the source: it is only read, so it needs no copy of its own.
bool BlitFromImage(HIMAGE image, CDibSection& canvas, int x, int y, int width, int height) {
    HBITMAP pixels = ImgGetHBitmap(image);
    const CDcPtr target = NewMemoryDc();
    const CDcPtr source = NewMemoryDc();
    if (!pixels || !target || !source)
        return false;
    const CSelection<CDibSection> into(target.get(), &canvas);
    const CSelection<CDibSection> from(source.get(), pixels);
    return BitBlt(target.get(), 0, 0, width, height, source.get(), x, y, SRCCOPY) != FALSE;
}

int ReductionColours(int bitsPerPixel) {
    switch (bitsPerPixel) {
    case 1:
        return 2;
    case 4:
        return 16;
    case 8:
        return 256;
    default:
        return 0;
    }
}
} // namespace

int ConvertTo24Bit(HIMAGE* image) {
    if (!image || !*image)
        return 0;
    try {
        // The copy is made lazily where the kit can: its pixels are decoded only when they are
        // needed, and a following shrink decodes no more than the smaller size needs.
        if (HIMAGE lazy = KitImageTakeAs24Bit(*image)) {
            rastella::DeleteImage(*image);
            *image = lazy;
            return 1;
        }
        const int width = rastella::GetWidth(*image);
        const int height = rastella::GetHeight(*image);
        CBitmapPtr canvas = rastella::NewCanvas(width, height, CLR_NONE_FILL);
        if (!canvas || !BlitFromImage(*image, *canvas, 0, 0, width, height))
            return 0;
        rastella::DeleteImage(*image);
        *image = rastella::WrapCanvas(std::move(canvas));
        return *image ? 1 : 0;
    } catch (...) {
        rastella::DeleteImage(*image);
        *image = nullptr;
        return 0;
    }
}

int ChangeColorDepth(HIMAGE* image, int bitsPerPixel, int reductionOptions) {
    if (!rastella::ConvertTo24Bit(image) || !*image)
        return 0;
    if (bitsPerPixel == 16 || bitsPerPixel == 24)
        return 1;
    const int colours = ReductionColours(bitsPerPixel);
    if (colours == 0)
        return 0;
    try {
        HIMAGE reduced = ImgReduceColors(*image, colours, reductionOptions);
        if (!reduced)
            return 0;
        rastella::DeleteImage(*image);
        *image = reduced;
        return 1;
    } catch (...) {
        return 0;
    }
}

BOOL CropImage(HIMAGE* image, int x1, int y1, int x2, int y2, int reductionOptions) {
    if (!image || !*image || !rastella::ChangeColorDepth(image, 24, reductionOptions))
        return FALSE;
    try {
        if (x2 == -1)
            x2 = rastella::GetWidth(*image);
        if (y2 == -1)
            y2 = rastella::GetHeight(*image);
        if (x1 == x2 || y1 == y2)
            return FALSE;
        const long long width = std::llabs(static_cast<long long>(x2) - x1);
        const long long height = std::llabs(static_cast<long long>(y2) - y1);
        if (width > INT_MAX || height > INT_MAX)
            return FALSE;
        CBitmapPtr canvas =
            rastella::NewCanvas(static_cast<int>(width), static_cast<int>(height), CLR_NONE_FILL);
        if (!canvas || !BlitFromImage(*image, *canvas, x1, y1, static_cast<int>(width),
                                      static_cast<int>(height)))
            return FALSE;
        HIMAGE cut = rastella::WrapCanvas(std::move(canvas));
        if (!cut)
            return FALSE;
        rastella::DeleteImage(*image);
        *image = cut;
        return TRUE;
    } catch (...) {
        return FALSE;
    }
}

} // namespace rastella
