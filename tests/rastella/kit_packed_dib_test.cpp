// SPDX-License-Identifier: GPL-3.0-or-later
// Packed DIBs of every plain depth, both row orders and colour masks; blocks that promise more
// than they hold are refused.
#include "rastella/kit/packed_dib.h"
#include "tests/platform/test_canvas.h"

#include <gtest/gtest.h>
#include <vector>

namespace {
void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// A 40-byte header for a 2 x 2 picture.
std::vector<std::uint8_t> Header(int bits, std::int32_t height, std::uint32_t compression,
                                 std::uint32_t colors) {
    std::vector<std::uint8_t> b(40, 0);
    Put32(b, 0, 40);
    Put32(b, 4, 2);
    Put32(b, 8, static_cast<std::uint32_t>(height));
    b[12] = 1;
    b[14] = static_cast<std::uint8_t>(bits);
    Put32(b, 16, compression);
    Put32(b, 32, colors);
    return b;
}

// The same picture with a 108-byte header, whose colour masks are part of the header.
std::vector<std::uint8_t> LongHeader(int bits, std::uint32_t red, std::uint32_t green,
                                     std::uint32_t blue) {
    std::vector<std::uint8_t> b = Header(bits, 2, 3, 0);
    b.resize(108, 0);
    Put32(b, 0, 108);
    Put32(b, 40, red);
    Put32(b, 44, green);
    Put32(b, 48, blue);
    return b;
}

void Append(std::vector<std::uint8_t>& b, std::initializer_list<int> bytes) {
    for (int v : bytes)
        b.push_back(static_cast<std::uint8_t>(v));
}

const COLORREF R = RGB(255, 0, 0), G = RGB(0, 255, 0), B = RGB(0, 0, 255), W = RGB(255, 255, 255);

struct CDibCase {
    const char* pszName;
    std::vector<std::uint8_t> arrBytes;
    int nBits; // of the result
};

std::vector<CDibCase> Cases() {
    std::vector<CDibCase> cases;
    // Palette of four: red, green, blue, white; rows bottom-up: bottom row blue, white.
    auto palette = [](std::vector<std::uint8_t>& b) {
        Append(b, {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 255, 255, 255, 0});
    };
    {
        auto b = Header(8, 2, 0, 4);
        palette(b);
        Append(b, {2, 3, 0, 0, 0, 1, 0, 0});
        cases.push_back({"EightBitBottomUp", b, 8});
    }
    {
        auto b = Header(4, -2, 0, 4);
        palette(b);
        Append(b, {0x01, 0, 0, 0, 0x23, 0, 0, 0}); // top-down
        cases.push_back({"FourBitTopDown", b, 4});
    }
    {
        auto b = Header(24, 2, 0, 0);
        Append(b, {255, 0, 0, 255, 255, 255, 0, 0, 0, 0, 255, 0, 255, 0, 0, 0});
        cases.push_back({"TwentyFourBit", b, 24});
    }
    {
        auto b = Header(16, 2, 0, 0); // 5-5-5
        Append(b, {0x1F, 0x00, 0xFF, 0x7F, 0x00, 0x7C, 0xE0, 0x03});
        cases.push_back({"SixteenBit555", b, 24});
    }
    {
        auto b = Header(16, 2, 3, 0); // 5-6-5 masks after the header
        Append(b, {0x00, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0});
        Append(b, {0x1F, 0x00, 0xFF, 0xFF, 0x00, 0xF8, 0xE0, 0x07});
        cases.push_back({"SixteenBit565", b, 24});
    }
    {
        auto b = Header(32, 2, 0, 0);
        Append(b, {255, 0, 0, 0, 255, 255, 255, 0, 0, 0, 255, 0, 0, 255, 0, 0});
        cases.push_back({"ThirtyTwoBit", b, 24});
    }
    {
        auto b = LongHeader(32, 0xFF, 0xFF00, 0xFF0000); // red in the low byte
        Append(b, {0, 0, 255, 0, 255, 255, 255, 0, 255, 0, 0, 0, 0, 255, 0, 0});
        cases.push_back({"ThirtyTwoBitMasksInLongHeader", b, 24});
    }
    return cases;
}

class PackedDib : public testing::TestWithParam<CDibCase> {};

TEST_P(PackedDib, ReadsTopRowRedGreenBottomRowBlueWhite) {
    const CDibCase& c = GetParam();
    std::unique_ptr<CDibSection> dib = ParsePackedDib(c.arrBytes.data(), c.arrBytes.size());
    ASSERT_NE(dib, nullptr);
    EXPECT_EQ(dib->BitsPerPixel(), c.nBits);
    EXPECT_EQ(PixelOf(*dib, 0, 0), R);
    EXPECT_EQ(PixelOf(*dib, 1, 0), G);
    EXPECT_EQ(PixelOf(*dib, 0, 1), B);
    EXPECT_EQ(PixelOf(*dib, 1, 1), W);
}

INSTANTIATE_TEST_SUITE_P(Kit, PackedDib, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<CDibCase>& info) {
                             return std::string(info.param.pszName);
                         });

TEST(PackedDib, RefusesWhatDoesNotAddUp) {
    auto full = Header(24, 2, 0, 0);
    Append(full, {255, 0, 0, 255, 255, 255, 0, 0, 0, 0, 255, 0, 255, 0, 0, 0});
    EXPECT_NE(ParsePackedDib(full.data(), full.size()), nullptr);
    EXPECT_EQ(ParsePackedDib(full.data(), full.size() - 1), nullptr); // short by a byte
    EXPECT_EQ(ParsePackedDib(full.data(), 39), nullptr);
    EXPECT_EQ(ParsePackedDib(nullptr, 100), nullptr);
    auto rle = full;
    rle[16] = 1; // run-length coded
    EXPECT_EQ(ParsePackedDib(rle.data(), rle.size()), nullptr);
    auto odd = full;
    odd[14] = 7;
    EXPECT_EQ(ParsePackedDib(odd.data(), odd.size()), nullptr);
    auto empty = full;
    Put32(empty, 4, 0);
    EXPECT_EQ(ParsePackedDib(empty.data(), empty.size()), nullptr);
    auto huge = Header(8, 2, 0, 300); // more colours than 8 bits can index
    huge.resize(40 + 300 * 4 + 8);
    EXPECT_EQ(ParsePackedDib(huge.data(), huge.size()), nullptr);
}

// Complete headers naming what a packed DIB cannot be; each block has room for the pixels of
// a 2 x 2 picture, so only the header can be the reason for refusing it.
TEST(PackedDib, RefusesImpossibleHeaders) {
    struct Case {
        const char* pszWhy;
        std::vector<std::uint8_t> arrHeader;
    };
    auto sized = [](std::uint32_t size) {
        auto b = Header(24, 2, 0, 0);
        b.resize(size, 0);
        Put32(b, 0, size);
        return b;
    };
    auto twoBit = Header(2, 2, 0, 4);
    const Case cases[] = {
        {"masks that overlap", LongHeader(32, 0xFFFF00, 0xFF00, 0xFF)},
        {"no colour masks at all", LongHeader(32, 0, 0, 0)},
        {"a mask that is not one run of bits", LongHeader(32, 0xF0F0, 0xFF0000, 0xFF)},
        {"sixteen-bit pixels with masks beyond them", LongHeader(16, 0xF80000, 0x07E0, 0x001F)},
        {"a header size no info header has", sized(64)},
        {"an OS/2 core header", sized(12)},
        {"two-bit pixels, which a packed DIB cannot hold", twoBit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszWhy);
        std::vector<std::uint8_t> block = c.arrHeader;
        block.resize(block.size() + 256 * 4 + 2 * 16, 0);
        EXPECT_EQ(ParsePackedDib(block.data(), block.size()), nullptr);
    }
}
} // namespace
