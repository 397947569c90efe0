// SPDX-License-Identifier: GPL-3.0-or-later
#include "rastella/core/thumbnail.h"

#include "platform/drawing/gdi_draw.h"
#include "platform/drawing/gdi_sys_colors.h"
#include "rastella/core/canvas.h"
#include "rastella/core/color_depth.h"
#include "rastella/core/image_basics.h"
#include "rastella/core/transforms.h"

#include <climits>

namespace rastella {

namespace {
// Lines leave out their end point, so the light pen owns the left and top edges with the corners
// (0, 0) and (0, h + 1), and the shadow pen the right and bottom edges with the other two.
bool DrawBevel(HDC dc, int width, int height) {
    const CPenPtr light(CreatePen(PS_SOLID, 1, GetSysColor(COLOR_3DLIGHT)));
    const CPenPtr shadow(CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW)));
    if (!light || !shadow)
        return false;
    {
        const CSelection<CPenObject> pen(dc, light.get());
        MoveToEx(dc, 0, height + 1, nullptr);
        LineTo(dc, 0, 0);
        LineTo(dc, width + 1, 0);
    }
    const CSelection<CPenObject> pen(dc, shadow.get());
    LineTo(dc, width + 1, height + 1);
    LineTo(dc, 0, height + 1);
    return true;
}

int ScreenDepth(HDC dc) {
    const int bits = GetDeviceCaps(dc, BITSPIXEL);
    return bits > 24 || bits == 16 ? 24 : bits;
}

// The source drawn at width x height inside a one-pixel bevel; the screen's depth comes back
// through screenBits.
HIMAGE FramedPicture(HIMAGE source, int width, int height, COLORREF background, int& screenBits) {
    if (width > INT_MAX - 2 || height > INT_MAX - 2)
        return nullptr;
    CBitmapPtr canvas = rastella::NewCanvas(width + 2, height + 2, background);
    const CDcPtr dc = NewMemoryDc();
    if (!canvas || !dc)
        return nullptr;
    {
        const CSelection<CDibSection> selected(dc.get(), canvas.get());
        if (!rastella::DrawImage(source, dc.get(), 1, 1, width, height, COLORONCOLOR) ||
            !DrawBevel(dc.get(), width, height))
            return nullptr;
        screenBits = ScreenDepth(dc.get());
    }
    return rastella::WrapCanvas(std::move(canvas));
}

// The depth change the flags ask for, in the order callers rely on; true when none is needed.
bool ApplyDepth(HIMAGE* result, int screenBits, BOOL screenDepth, BOOL force256, int bits) {
    if (!force256 && bits != -1 && screenDepth && screenBits != 24)
        return rastella::ChangeColorDepth(result, screenBits, 32) != 0;
    if (force256)
        return rastella::ChangeColorDepth(result, 8, 12) != 0;
    if (bits == -1 || bits == 24)
        return true;
    return rastella::ChangeColorDepth(result, bits, 32) != 0;
}
} // namespace

HIMAGE CreateThumbnailImage(HIMAGE* source, int maxWidth, int maxHeight, BOOL framed,
                            COLORREF background, BOOL screenDepth, BOOL force256,
                            int bitsPerPixel) {
    if (!source || !*source || maxWidth <= 0 || maxHeight <= 0)
        return nullptr;
    try {
        int width = rastella::GetWidth(*source);
        int height = rastella::GetHeight(*source);
        if (!rastella::CalculateProportionallyRect(&width, &height, maxWidth, maxHeight))
            return nullptr;
        if (!framed)
            return rastella::Clone(*source, width, height, COLORONCOLOR, background);
        int screenBits = 24;
        HIMAGE result = FramedPicture(*source, width, height, background, screenBits);
        if (!result)
            return nullptr;
        if (!ApplyDepth(&result, screenBits, screenDepth, force256, bitsPerPixel)) {
            rastella::DeleteImage(result);
            return nullptr;
        }
        return result;
    } catch (...) {
        return nullptr;
    }
}

} // namespace rastella
