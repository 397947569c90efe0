// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Drawing objects a device context can hold besides its bitmap: one-pixel pens, solid brushes
// and logical palettes. An object selected into a device context cannot be deleted, as in GDI.

#include "platform/drawing/dib_section.h"
#include "platform/drawing/win_types.h"

#include <vector>

#define PS_SOLID 0
#define PS_NULL 5

typedef struct tagPALETTEENTRY {
    BYTE peRed;
    BYTE peGreen;
    BYTE peBlue;
    BYTE peFlags;
} PALETTEENTRY;

struct CPenObject {
    int m_nStyle = PS_SOLID;
    COLORREF m_crColor = 0;
    int m_nSelections = 0;
};

struct CBrushObject {
    COLORREF m_crColor = 0;
    int m_nSelections = 0;
};

struct CPaletteObject {
    std::vector<PALETTEENTRY> m_arrEntries;
    int m_nSelections = 0;
    bool m_bReleased = false; // let go of while selected: the last deselection frees it
};

typedef CPenObject* HPEN;
typedef CBrushObject* HBRUSH;

// Solid pens draw one pixel wide whatever the width asked for; PS_NULL draws nothing. Other
// styles are not supported and give null.
HPEN CreatePen(int style, int width, COLORREF color);
HBRUSH CreateSolidBrush(COLORREF color);
// Null for no entries or more than 256.
HPALETTE CreatePalette(const PALETTEENTRY* entries, UINT count);
// Copies up to count entries from start; returns how many were copied.
UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries);

// FALSE for null or for an object still selected into a device context.
BOOL DeleteObject(HBITMAP bitmap);
BOOL DeleteObject(HPEN pen);
BOOL DeleteObject(HBRUSH brush);
BOOL DeleteObject(HPALETTE palette);
// For an owner that must let go of its palette whatever the device contexts hold (an image
// deleted while its palette is realised): frees it now, or when the last context holding it
// selects another or is deleted.
void ReleasePalette(HPALETTE palette);
