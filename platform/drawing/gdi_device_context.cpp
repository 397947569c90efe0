// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/drawing/gdi_device_context.h"

#include <new>

namespace {
// Moves a selection slot from one object to another, keeping the selection counts right.
template <typename T> T* Reselect(T*& slot, T* object, int T::*selections) {
    T* previous = slot;
    // Selecting the object that is already in the slot takes its count down and up again, so it
    // ends unchanged.
    if (previous)
        --(previous->*selections);
    if (object)
        ++(object->*selections);
    slot = object;
    return previous;
}
} // namespace

HDC CreateCompatibleDC(HDC /*dc*/) {
    return new (std::nothrow) CDeviceContext;
}

BOOL DeleteDC(HDC dc) {
    if (!dc)
        return FALSE;
    // Everything is deselected before the context goes, so that the selection counts fall and
    // DeleteObject accepts the objects again. The casts pick the overload, as a bare nullptr would
    // fit all three.
    SelectObject(dc, static_cast<HBITMAP>(nullptr));
    SelectObject(dc, static_cast<HPEN>(nullptr));
    SelectObject(dc, static_cast<HBRUSH>(nullptr));
    SelectPalette(dc, nullptr, FALSE);
    delete dc;
    return TRUE;
}

HBITMAP SelectObject(HDC dc, HBITMAP bitmap) {
    return dc ? Reselect(dc->m_pBitmap, bitmap, &CDibSection::nSelections) : nullptr;
}

HPEN SelectObject(HDC dc, HPEN pen) {
    return dc ? Reselect(dc->m_pPen, pen, &CPenObject::m_nSelections) : nullptr;
}

HBRUSH SelectObject(HDC dc, HBRUSH brush) {
    return dc ? Reselect(dc->m_pBrush, brush, &CBrushObject::m_nSelections) : nullptr;
}

HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL /*forceBackground*/) {
    if (!dc)
        return nullptr;
    HPALETTE previous = Reselect(dc->m_pPalette, palette, &CPaletteObject::m_nSelections);
    // A palette that ReleasePalette could not free is deleted by the last context to drop it. With
    // two contexts holding it, the first deselection leaves the count at 1 and returns the
    // palette; the second reaches 0 and deletes it. Reselecting the same palette keeps the count
    // above 0, so it survives.
    if (previous && previous->m_bReleased && previous->m_nSelections == 0) {
        delete previous; // its owner is gone; there is nothing to give back
        return nullptr;
    }
    return previous;
}

UINT RealizePalette(HDC dc) {
    if (!dc)
        return GDI_ERROR;
    return dc->m_pPalette ? static_cast<UINT>(dc->m_pPalette->m_arrEntries.size()) : 0;
}

int SetStretchBltMode(HDC dc, int mode) {
    // 0 can stand for failure because the accepted modes start at BLACKONWHITE, which is 1.
    if (!dc || mode < BLACKONWHITE || mode > HALFTONE)
        return 0;
    const int previous = dc->m_nStretchMode;
    dc->m_nStretchMode = mode;
    return previous;
}

int GetStretchBltMode(HDC dc) {
    return dc ? dc->m_nStretchMode : 0;
}

int GetDeviceCaps(HDC dc, int index) {
    if (!dc)
        return 0;
    switch (index) {
    case BITSPIXEL:
        return 24;
    case PLANES:
        return 1;
    default:
        return 0;
    }
}

BOOL GdiFlush() {
    return TRUE;
}
