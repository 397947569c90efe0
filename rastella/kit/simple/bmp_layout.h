// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The headers of a BMP file reduced to what decoding needs: the info header, the file's colours
// and where its pixels start.

#include "platform/drawing/win_types.h"
#include "rastella/kit/simple/byte_reader.h"
#include "rastella/kit/simple/dib_header.h"

#include <cstdint>
#include <vector>

struct CBmpLayout : CDibHeader {
    std::vector<RGBQUAD> arrPalette; // the file's colours (1 to 8 bit pixels)
    std::uint64_t nPixelOffset = 0;

    // Uncompressed pixel data a file must hold: the last row's padding may be missing.
    std::uint64_t PlainDataBytes() const {
        return RowBytes() * static_cast<std::uint64_t>(nHeight - 1) + RowPixelBytes();
    }
};

// How many bytes from the start of the file hold every header and palette byte a BMP can have.
constexpr std::size_t kBmpHeadBytes = 14 + 124 + 16 + 256 * 4;

// Parses the headers from the first bytes of a file of fileSize bytes. False for anything that
// is not a BMP this reader can decode, or whose sizes and offsets do not fit the file.
bool ParseBmpLayout(CByteView head, std::uint64_t fileSize, CBmpLayout& layout);
