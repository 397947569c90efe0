// SPDX-License-Identifier: GPL-3.0-or-later
#include "rastella/core/canvas.h"

#include "platform/drawing/gdi_draw.h"
#include "rastella/core/image_basics.h"

namespace rastella {

// Makes 24-bit canvases, filled with a background colour where one is needed, and wraps finished
// ones as images.
HBITMAP CreateEmptyDIBSection(int width, int height, COLORREF background) {
    if (!GdiFlush())
        return nullptr;
    CBitmapPtr canvas(CreateDibSection(width, height, 24).release());
    // A new canvas is black already, and "no fill" leaves it as made.
    if (!canvas || background == CLR_NONE_FILL || background == RGB(0, 0, 0))
        return canvas.release();
    const CDcPtr dc = NewMemoryDc();
    const CBrushPtr brush(CreateSolidBrush(background));
    if (!dc || !brush)
        return nullptr;
    {
        // The inner block ends the selection before the canvas is handed to the caller.
        const CSelection<CDibSection> selected(dc.get(), canvas.get());
        const RECT all{0, 0, width, height};
        FillRect(dc.get(), &all, brush.get());
    }
    return canvas.release();
}

HIMAGE WrapCanvas(CBitmapPtr canvas) {
    HIMAGE image = rastella::InitImageBmp(canvas.get());
    // Ownership is given up only once an image exists; on failure the parameter still holds the
    // canvas and frees it.
    if (image)
        (void)canvas.release();
    return image;
}

} // namespace rastella
