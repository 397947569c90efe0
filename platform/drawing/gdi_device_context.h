// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Memory device contexts: each has at most one bitmap selected, which is the surface it draws
// into, plus a pen, a brush, a palette, a stretch mode and a current position. There is no
// screen; a context "compatible with the screen" is a memory context like any other.

#include "platform/drawing/gdi_objects.h"
#include "platform/drawing/win_types.h"

#define BLACKONWHITE 1
#define WHITEONBLACK 2
// COLORONCOLOR and HALFTONE come with win_types.h.

#define BITSPIXEL 12
#define PLANES 14
#define GDI_ERROR 0xFFFFFFFFu

struct CDeviceContext {
    CDibSection* m_pBitmap = nullptr;     // the surface; null until a bitmap is selected
    CPenObject* m_pPen = nullptr;         // null: the default black pen
    CBrushObject* m_pBrush = nullptr;     // null: the default white brush
    CPaletteObject* m_pPalette = nullptr; // null: the default palette
    int m_nStretchMode = BLACKONWHITE;
    POINT m_ptCurrent{0, 0};
};

// The argument is the context to be compatible with; null stands for the screen.
HDC CreateCompatibleDC(HDC dc);
// Releases the context; whatever is selected stays alive and becomes free to delete.
BOOL DeleteDC(HDC dc);

// Each returns what was selected before (null for the default object) and selects the new one;
// selecting null puts the default back. A null context gives null and changes nothing.
HBITMAP SelectObject(HDC dc, HBITMAP bitmap);
HPEN SelectObject(HDC dc, HPEN pen);
HBRUSH SelectObject(HDC dc, HBRUSH brush);
HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL forceBackground);
// The number of entries of the selected palette, GDI_ERROR without a context.
UINT RealizePalette(HDC dc);

// Mode BLACKONWHITE, WHITEONBLACK, COLORONCOLOR or HALFTONE; returns the previous mode, or 0
// for a null context or an unknown mode.
int SetStretchBltMode(HDC dc, int mode);
int GetStretchBltMode(HDC dc);

// BITSPIXEL is 24 (the depth of a screen this system would draw on), PLANES 1; others 0.
int GetDeviceCaps(HDC dc, int index);
// Drawing happens at once, so there is never pending work.
BOOL GdiFlush();
