/* SPDX-License-Identifier: GPL-3.0-or-later */
/* The small Windows vocabulary the system's interfaces speak: plain integer types, the bitmap
 * info header in its Windows field layout, and opaque handles. C-compatible, so that
 * rastella.h can be used from C. */
#ifndef GALVISTA_PLATFORM_WIN_TYPES_H
#define GALVISTA_PLATFORM_WIN_TYPES_H

#include <stdint.h>

typedef int BOOL;
typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef uint32_t UINT;
/* Red in the lowest byte, then green, then blue. */
typedef uint32_t COLORREF;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

#define RGB(r, g, b) ((COLORREF)(((BYTE)(r)) | ((WORD)((BYTE)(g)) << 8) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(c) ((BYTE)((c) & 0xFF))
#define GetGValue(c) ((BYTE)(((c) >> 8) & 0xFF))
#define GetBValue(c) ((BYTE)(((c) >> 16) & 0xFF))
#define CLR_NONE_FILL ((COLORREF)0xFFFFFFFF)

#define BI_RGB 0
#define DIB_RGB_COLORS 0
#define COLORONCOLOR 3
#define HALFTONE 4
#define SRCCOPY 0x00CC0020

typedef struct tagBITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
} BITMAPINFOHEADER;

typedef struct tagRGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
} RGBQUAD;

typedef struct tagRECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
} RECT;

typedef struct tagPOINT {
    LONG x;
    LONG y;
} POINT;

/* Opaque handles. The C++ side defines these structures in platform/ and rastella/kit/. */
typedef struct CDibSection* HBITMAP;
typedef struct CDeviceContext* HDC;
typedef struct CPaletteObject* HPALETTE;
typedef struct CGlobalMemory* HGLOBAL;

#endif
