// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Shared by the simple-format reader tests: pixel access at any depth, decoding a file, and
// building small files by hand.

#include "platform/drawing/dib_section.h"
#include "rastella/kit/codec_reader.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_data.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The colour at (x, y), top row 0, as RGB(r, g, b), for 1, 4, 8 and 24 bit DIBs.
COLORREF PixelAt(const CDibSection& dib, int x, int y);

// Both pictures have the same size and show the same colours everywhere.
bool SameColours(const CDibSection& a, const CDibSection& b);

// Header and first page of a file through the given opener; null pixels when anything fails.
struct CDecoded {
    bool bOpened = false;
    bool bHeader = false;
    CImageHeader header;
    std::unique_ptr<CDibSection> pixels;
};
using ReaderOpener = std::unique_ptr<ICodecReader> (*)(const std::string&);
CDecoded DecodeFile(ReaderOpener open, const std::string& path, int page = 0);

std::vector<std::uint8_t> ReadAll(const std::string& path);

// Little-endian appends for building small files by hand.
void PutU16(std::vector<std::uint8_t>& bytes, unsigned value);
void PutU32(std::vector<std::uint8_t>& bytes, std::uint32_t value);
