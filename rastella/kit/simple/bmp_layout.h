// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The headers of a BMP file (Windows info headers of every version, OS/2 core and OS/2 2.x
// headers) reduced to what decoding needs.

#include "platform/win_types.h"
#include "rastella/kit/pixel_access.h"
#include "rastella/kit/simple/byte_reader.h"

#include <cstdint>
#include <vector>

enum class EBmpCoding { Plain, Rle8, Rle4, Rle24, Masks };

struct CBmpLayout {
    int nWidth = 0;
    int nHeight = 0;
    bool bTopDown = false;
    int nBitsPerPixel = 0; // as stored: 1, 2, 4, 8, 16, 24 or 32
    EBmpCoding coding = EBmpCoding::Plain;
    CMaskedChannel red, green, blue, alpha; // 16 and 32 bit pixels
    std::vector<RGBQUAD> arrPalette;        // the file's colours (1 to 8 bit pixels)
    std::uint64_t nPixelOffset = 0;

    bool HasAlpha() const { return alpha.nMask != 0; }
    // Depth of the decoded pixels: palette images keep their depth (2 bits widen to 4), direct
    // colour becomes 24 bits.
    int DecodedBits() const {
        if (nBitsPerPixel == 2)
            return 4;
        return nBitsPerPixel <= 8 ? nBitsPerPixel : 24;
    }
    // Bytes of one stored row of uncompressed pixels, and of its pixels without the padding.
    std::uint64_t RowBytes() const {
        return ((static_cast<std::uint64_t>(nWidth) * nBitsPerPixel + 31) / 32) * 4;
    }
    std::uint64_t RowPixelBytes() const {
        return (static_cast<std::uint64_t>(nWidth) * nBitsPerPixel + 7) / 8;
    }
    // Uncompressed pixel data a file must hold: the last row's padding may be missing.
    std::uint64_t PlainDataBytes() const {
        return RowBytes() * static_cast<std::uint64_t>(nHeight - 1) + RowPixelBytes();
    }
    bool IsRunLength() const {
        return coding == EBmpCoding::Rle4 || coding == EBmpCoding::Rle8 ||
               coding == EBmpCoding::Rle24;
    }
};

// How many bytes from the start of the file hold every header and palette byte a BMP can have.
constexpr std::size_t kBmpHeadBytes = 14 + 124 + 16 + 256 * 4;

// Parses the headers from the first bytes of a file of fileSize bytes. False for anything that
// is not a BMP this reader can decode, or whose sizes and offsets do not fit the file.
bool ParseBmpLayout(CByteView head, std::uint64_t fileSize, CBmpLayout& layout);
