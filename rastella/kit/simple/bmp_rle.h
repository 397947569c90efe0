// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Run-length coded BMP pixels: RLE8, RLE4 and the OS/2 RLE24.

#include "platform/drawing/dib_section.h"
#include "rastella/kit/simple/bmp_layout.h"
#include "rastella/kit/simple/byte_reader.h"

// Expands the coded pixels into dib (4, 8 or 24 bits, pixels zeroed): what the data skips with
// delta codes or an early end keeps palette index 0, or black at 24 bits. Runs past the end of a
// row are cut off. False when the data stops short of the last row.
bool ExpandBmpRle(CByteView data, const CBmpLayout& layout, CDibSection& dib);
