// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The 18-byte header of a TGA file and the colours it stores.

#include "rastella/kit/simple/byte_reader.h"

#include <cstdint>

constexpr std::size_t kTgaHeaderBytes = 18;

enum class ETgaKind { ColourMapped, TrueColour, Grey };

struct CTgaLayout {
    ETgaKind kind = ETgaKind::TrueColour;
    bool bRunLength = false;
    int nWidth = 0;
    int nHeight = 0;
    int nPixelBits = 0;     // 8, 15, 16, 24 or 32
    int nAttributeBits = 0; // alpha bits per pixel the header declares
    bool bTopDown = false;
    bool bRightToLeft = false;
    int nMapFirst = 0;
    int nMapLength = 0;
    int nMapEntryBits = 0;
    std::uint64_t nMapOffset = 0;
    std::uint64_t nPixelOffset = 0;

    int PixelBytes() const { return (nPixelBits + 7) / 8; }
    int MapEntryBytes() const { return (nMapEntryBits + 7) / 8; }
    // Grey pictures and colour maps that fit in 256 entries keep a palette; the rest become 24
    // bits.
    bool KeepsPalette() const {
        return kind == ETgaKind::Grey ||
               (kind == ETgaKind::ColourMapped && nPixelBits == 8 && nMapFirst + nMapLength <= 256);
    }
};

// False for a header that no TGA writer produces, or whose sizes do not fit the file: with no
// signature, this is what keeps other files from being taken for TGA.
bool ParseTgaHeader(CByteView head, std::uint64_t fileSize, CTgaLayout& layout);

// One colour and its alpha.
struct CTgaColour {
    std::uint8_t b = 0, g = 0, r = 0, a = 255;
};

// A 15, 16, 24 or 32 bit colour as stored: blue first; 16 bits hold one bit of alpha on top.
CTgaColour ReadTgaColour(const std::uint8_t* stored, int bits);
