// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/drawing/gdi_objects.h"

#include <algorithm>
#include <new>

namespace {
// Creates pens, brushes and palettes for device contexts to select, and deletes them and bitmaps.
// Lifetime hangs on the selection count that SelectObject and SelectPalette keep: DeleteObject
// refuses while it is above zero, whereas ReleasePalette marks such a palette for the last
// deselection to free.
template <typename T> BOOL DeleteUnselected(T* object, int selections) {
    if (!object || selections > 0)
        return FALSE;
    delete object;
    return TRUE;
}
} // namespace

HPEN CreatePen(int style, int /*width*/, COLORREF color) {
    if (style != PS_SOLID && style != PS_NULL)
        return nullptr;
    HPEN pen = new (std::nothrow) CPenObject;
    if (pen) {
        pen->m_nStyle = style;
        pen->m_crColor = color;
    }
    return pen;
}

HBRUSH CreateSolidBrush(COLORREF color) {
    HBRUSH brush = new (std::nothrow) CBrushObject;
    if (brush)
        brush->m_crColor = color;
    return brush;
}

HPALETTE CreatePalette(const PALETTEENTRY* entries, UINT count) {
    if (!entries || count == 0 || count > 256)
        return nullptr;
    try {
        auto* palette = new CPaletteObject;
        palette->m_arrEntries.assign(entries, entries + count);
        return palette;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries) {
    if (!palette || !entries || start >= palette->m_arrEntries.size())
        return 0;
    // start is below the size here, so the subtraction cannot wrap. With 16 entries, start 10 and
    // count 20, n is 6.
    const UINT n = std::min<UINT>(count, static_cast<UINT>(palette->m_arrEntries.size()) - start);
    std::copy_n(palette->m_arrEntries.begin() + start, n, entries);
    return n;
}

BOOL DeleteObject(HBITMAP bitmap) {
    // The count is read before the call, so null needs its own test here; DeleteUnselected then
    // answers FALSE for it.
    return DeleteUnselected(bitmap, bitmap ? bitmap->nSelections : 0);
}
BOOL DeleteObject(HPEN pen) {
    return DeleteUnselected(pen, pen ? pen->m_nSelections : 0);
}
BOOL DeleteObject(HBRUSH brush) {
    return DeleteUnselected(brush, brush ? brush->m_nSelections : 0);
}
BOOL DeleteObject(HPALETTE palette) {
    return DeleteUnselected(palette, palette ? palette->m_nSelections : 0);
}

void ReleasePalette(HPALETTE palette) {
    // The flag is written only after a refusal, when the palette is still alive; after a
    // successful delete it must not be touched.
    if (palette && !DeleteUnselected(palette, palette->m_nSelections))
        palette->m_bReleased = true;
}
