// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The info header of a DIB, as it follows the file header of a BMP and as it starts a packed
// DIB: Windows info headers of every version, and in files the OS/2 core and OS/2 2.x headers,
// reduced to what decoding needs.

#include "platform/drawing/win_types.h"
#include "rastella/kit/pixel_access.h"
#include "rastella/kit/simple/byte_reader.h"

#include <cstdint>
#include <vector>

enum class EDibCoding { Plain, Rle8, Rle4, Rle24, Masks };

// Where the header comes from. A packed DIB holds a Windows info header and uncompressed or
// masked pixels of 1, 4, 8, 16, 24 or 32 bits; a file may hold any header and coding a BMP has.
enum class EDibSource { BmpFile, PackedDib };

struct CDibHeader {
    int nWidth = 0;
    int nHeight = 0;
    bool bTopDown = false;
    int nBitsPerPixel = 0; // as stored: 1, 2, 4, 8, 16, 24 or 32
    EDibCoding coding = EDibCoding::Plain;
    CMaskedChannel red, green, blue, alpha; // 16 and 32 bit pixels
    std::uint32_t nColoursUsed = 0;         // as the header gives it; 0 when it gives none
    std::uint64_t nTableOffset = 0;         // from the header's start: the colour table
    std::uint32_t nEntryBytes = 4;          // of one colour table entry

    bool HasAlpha() const { return alpha.nMask != 0; }
    // Depth of the decoded pixels: palette images keep their depth (2 bits widen to 4), direct
    // colour becomes 24 bits.
    int DecodedBits() const {
        if (nBitsPerPixel == 2)
            return 4;
        return nBitsPerPixel <= 8 ? nBitsPerPixel : 24;
    }
    // Entries the colour table holds by the header's word: every colour a palette image can
    // index unless the header names fewer (or more); direct colour has a table only when named.
    std::uint64_t TableEntries() const {
        if (nColoursUsed != 0 || nBitsPerPixel > 8)
            return nColoursUsed;
        return std::uint64_t{1} << nBitsPerPixel;
    }
    // Bytes of one stored row of uncompressed pixels, and of its pixels without the padding.
    std::uint64_t RowBytes() const {
        return ((static_cast<std::uint64_t>(nWidth) * nBitsPerPixel + 31) / 32) * 4;
    }
    std::uint64_t RowPixelBytes() const {
        return (static_cast<std::uint64_t>(nWidth) * nBitsPerPixel + 7) / 8;
    }
    bool IsRunLength() const {
        return coding == EDibCoding::Rle4 || coding == EDibCoding::Rle8 ||
               coding == EDibCoding::Rle24;
    }
};

// Parses the header at the start of info, which runs on as far as the caller has bytes. False
// for anything the source cannot hold or this kit cannot decode: unknown header sizes and
// codings, sizes beyond what a DIB may hold, colour masks that are not separate runs of bits.
bool ParseDibHeader(CByteView info, EDibSource source, CDibHeader& header);

// The first count entries of the colour table. False when they do not all lie inside info.
bool ReadDibColours(CByteView info, const CDibHeader& header, std::uint64_t count,
                    std::vector<RGBQUAD>& colours);
