// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The imaging kit: the operations Rastella drives. Internal to librastella (hidden symbols).
// Failures are the neutral result (null or 0); a kit operation never lets an exception escape.

#include "rastella/rastella.h"

typedef struct COptionBlock* HOPTBLK;

// Flag word bit of ImgGetInfo: the image is a drawing rendered at draw time.
constexpr DWORD IMG_FLAG_VECTOR = 8;

int ImgInit();
HIMAGE ImgOpenSolo(const char* path, void* reserved);
HIMAGE ImgFromDIB(HGLOBAL packedDib);
HIMAGE ImgFromDIBSection(HBITMAP dibSection);
HIMAGE ImgFromClipboard();
int ImgClose(HIMAGE image);
const BITMAPINFOHEADER* ImgGetInfo(HIMAGE image, DWORD* flags);
HBITMAP ImgGetDIB(HIMAGE image, int reserved1, int reserved2);
HBITMAP ImgGetHBitmap(HIMAGE image);
HPALETTE ImgGetPalette(HIMAGE image);
int ImgDrawImage(HIMAGE image, HDC dc, const RECT* destination, const RECT* source);
int ImgDrawImageFX(HIMAGE image, HDC dc, const RECT* destination, const RECT* source, int effect,
                   int p1, int p2, int p3, int p4, int p5, int p6);
int ImgToClipboard(HIMAGE image);
int ImgPageCount(HIMAGE image, int* count);
int ImgGetPage(HIMAGE image, int* page);
int ImgSetPage(HIMAGE image, int page);
int ImgLoad(HIMAGE image, int reserved);
// 1 when the image's file carries a colour profile that could not be used (its pixels are shown
// as decoded), else 0.
int ImgProfileIgnored(HIMAGE image);
int ImgUnload(HIMAGE image, int pixels, int palette, int extra);

HIMAGE ImgReduceColors(HIMAGE image, int colours, int options);
HIMAGE ImgRotate(HIMAGE image, int hundredthsOfDegree, COLORREF fill);
HOPTBLK ImgXOptBlkCreate(const char* text);
int ImgXWriteImage(const char* path, void* reserved, HIMAGE image, HOPTBLK options, int p1, int p2);
int ImgXOptBlkDel(HOPTBLK options);
const char* ImgXGetExt(int value);
