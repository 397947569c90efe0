// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One PCX picture: its 128-byte header and its pixels. A DCX file is a table of these.

#include "platform/drawing/dib_section.h"
#include "rastella/kit/simple/byte_reader.h"

#include <memory>

struct CPcxLayout {
    int nWidth = 0;
    int nHeight = 0;
    int nBitsPerPlane = 0; // 1, 2, 4 or 8
    int nPlanes = 0;       // 1 to 4
    int nBytesPerLine = 0; // of one plane
    bool bRunLength = false;

    int FileBits() const { return nBitsPerPlane * nPlanes; }
    // Palette pictures keep a palette (1 bit, or widened to 4 or 8 bits); 8-bit planes of red,
    // green, blue (and alpha) become 24 bits.
    int DecodedBits() const;
    int ColoursUsed() const { return FileBits() <= 8 ? 1 << FileBits() : 0; }
};

constexpr std::size_t kPcxHeaderBytes = 128;

// False for a header that is not PCX or describes pixels this reader cannot decode.
bool ParsePcxHeader(CByteView header, CPcxLayout& layout);

// Decodes the PCX picture that fills bytes (header first; an 8-bit palette sits at the very
// end). Null for a damaged picture or coded data that ends early.
std::unique_ptr<CDibSection> DecodePcx(CByteView bytes);
