// SPDX-License-Identifier: GPL-3.0-or-later
// The packed-index, masked-channel and alpha helpers every reader and writer of the kit uses.
#include "rastella/kit/pixel_access.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Checks the pixel helpers against fixed tables: packed palette indices, widening from two to four
// bits, masked colour channels and alpha over white. Reading is tested on the table's own bytes
// and not on what the writer produced, so a mistake shared by both cannot cancel out.
struct CPackedCase {
    int nBits;
    std::vector<int> arrIndices;
    std::vector<std::uint8_t> arrBytes; // the same indices as a row stores them
};

// The leftmost pixel sits in the highest bits, and unused bits at the end of a row stay zero. At 2
// bits, 3 0 2 1 is 11 00 10 01 = 0xC9, and the fifth index, 1, gives 0x40.
const CPackedCase kPackedCases[] = {
    {1, {1, 0, 1, 1, 0, 0, 0, 1, 1}, {0xB1, 0x80}},
    {2, {3, 0, 2, 1, 1}, {0xC9, 0x40}},
    {4, {0xA, 0x5, 0xF}, {0xA5, 0xF0}},
    {8, {0x12, 0xFE}, {0x12, 0xFE}},
};

TEST(PixelAccess, PackedIndicesReadAndWriteTheStoredBitOrder) {
    for (const CPackedCase& c : kPackedCases) {
        SCOPED_TRACE(c.nBits);
        std::vector<std::uint8_t> row(c.arrBytes.size(), 0);
        for (std::size_t x = 0; x < c.arrIndices.size(); ++x)
            SetPaletteIndex(row.data(), static_cast<int>(x), c.nBits, c.arrIndices[x]);
        EXPECT_EQ(row, c.arrBytes);
        for (std::size_t x = 0; x < c.arrIndices.size(); ++x)
            EXPECT_EQ(PaletteIndexAt(c.arrBytes.data(), static_cast<int>(x), c.nBits),
                      c.arrIndices[x]);
    }
}

TEST(PixelAccess, WritingOneIndexKeepsItsNeighboursAndDropsExcessBits) {
    for (int bits : {1, 2, 4}) {
        SCOPED_TRACE(bits);
        const int perByte = 8 / bits;
        for (int x = 0; x < perByte; ++x) {
            // Starting with all bits set shows any neighbour that is cleared by accident, also in
            // the following byte.
            std::uint8_t row[2] = {0xFF, 0xFF};
            SetPaletteIndex(row, x, bits, 0x100); // only bits above the pixel's width
            for (int other = 0; other < 2 * perByte; ++other)
                EXPECT_EQ(PaletteIndexAt(row, other, bits), other == x ? 0 : (1 << bits) - 1)
                    << "pixel " << other << " after writing pixel " << x;
        }
    }
}

TEST(PixelAccess, WideningTwoBitIndicesWorksInPlaceAndIntoAnotherRow) {
    const std::vector<std::uint8_t> packed = {0x1B, 0xE4, 0x80}; // 0 1 2 3 3 2 1 0 2
    const std::vector<std::uint8_t> expected = {0x01, 0x23, 0x32, 0x10, 0x20};
    std::vector<std::uint8_t> other(expected.size(), 0);
    Widen2To4(packed.data(), other.data(), 9);
    EXPECT_EQ(other, expected);
    std::vector<std::uint8_t> same = packed;
    same.resize(expected.size(), 0);
    // Nine pixels grow from 3 bytes to 5, so the work must not overwrite packed bytes before they
    // are read: output byte 1 (0x23) replaces 0xE4, which holds pixels 4 to 7.
    Widen2To4(same.data(), same.data(), 9);
    EXPECT_EQ(same, expected);
}

struct CMaskCase {
    std::uint32_t nMask;
    bool bAccepted;
    std::uint32_t nPixel;
    int nExpected;
};

const CMaskCase kMaskCases[] = {
    {0x7C00, true, 0x7C00, 255},          // 5-bit red, full
    {0x03E0, true, 0x0200, 132},          // 5-bit green, 16 of 31
    {0x00FF0000, true, 0x00AB0000, 0xAB}, // 8 bits as stored
    {0x0000F000, true, 0x00008000, 136},  // 4 bits: 8 of 15
    {0xFFFFFFFF, true, 0x80000000, 128},  // a full word
    {0, true, 0xFFFFFFFF, 0},             // absent channel
    {0x0F0F, false, 0, 0},                // two runs of bits
};

TEST(PixelAccess, MaskedChannelsScaleToEightBitsAndRejectSplitMasks) {
    for (const CMaskCase& c : kMaskCases) {
        SCOPED_TRACE(c.nMask);
        CMaskedChannel channel;
        ASSERT_EQ(MakeMaskedChannel(c.nMask, channel), c.bAccepted);
        if (c.bAccepted) {
            EXPECT_EQ(channel.Extract(c.nPixel), c.nExpected);
        }
    }
}

TEST(PixelAccess, AlphaComposesOverWhite) {
    EXPECT_EQ(OverWhite(0, 0), 255);
    EXPECT_EQ(OverWhite(0, 255), 0);
    EXPECT_EQ(OverWhite(200, 255), 200);
    // Colour 100 at alpha 128 adds 100 * 128 / 255 = 50.2, and white adds the remaining 127, which
    // makes 177.
    EXPECT_EQ(OverWhite(100, 128), 177);
}

} // namespace
