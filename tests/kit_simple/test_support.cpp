// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/kit_simple/test_support.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

// Helpers that let the reader tests compare pictures by visible colour and build files byte by
// byte. PixelAt resolves a pixel at any supported depth to an RGB value, and SameColours relies on
// it, so pictures of different depths can be equal. DecodeFile runs opener, header and page in
// that order and stops at the first failure.
COLORREF PixelAt(const CDibSection& dib, int x, int y) {
    const std::uint8_t* row = dib.Row(y);
    int index = 0;
    switch (dib.BitsPerPixel()) {
    case 24:
    case 32: {
        // Bytes are stored blue first; at 32 bits the fourth is ignored.
        const std::uint8_t* p = row + x * (dib.BitsPerPixel() / 8);
        return RGB(p[2], p[1], p[0]);
    }
    case 8:
        index = row[x];
        break;
    case 4:
        // Even columns use the high four bits, odd ones the low four.
        index = (row[x / 2] >> ((x & 1) ? 0 : 4)) & 0x0F;
        break;
    case 1:
        index = (row[x / 8] >> (7 - (x & 7))) & 1;
        break;
    default:
        throw std::logic_error("unexpected depth");
    }
    // An index beyond the palette throws here and fails the test.
    const RGBQUAD q = dib.palette.at(static_cast<std::size_t>(index));
    return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
}

bool SameColours(const CDibSection& a, const CDibSection& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return false;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (PixelAt(a, x, y) != PixelAt(b, x, y))
                return false;
    return true;
}

CDecoded DecodeFile(ReaderOpener open, const std::string& path, int page) {
    CDecoded result;
    auto reader = open(path);
    result.bOpened = reader != nullptr;
    if (!reader)
        return result;
    result.bHeader = reader->ReadHeader(result.header);
    if (result.bHeader)
        result.pixels = reader->Decode(page, 0, 0);
    return result;
}

std::vector<std::uint8_t> ReadAll(const std::string& path) {
    // A file that cannot be opened yields an empty vector, not an error.
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void PutU16(std::vector<std::uint8_t>& bytes, unsigned value) {
    bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

void PutU32(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
    PutU16(bytes, value & 0xFFFF);
    PutU16(bytes, value >> 16);
}
