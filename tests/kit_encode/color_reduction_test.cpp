// SPDX-License-Identifier: GPL-3.0-or-later
#include "rastella/kit/encode/color_reduction.h"
#include "rastella/kit/encode/dib_rows.h"
#include "tests/kit_encode/encode_test_support.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// Checks ReduceColors on generated pictures: the depth and palette size of the result, its
// closeness to the source, and the colour counts it refuses. Closeness is measured in two ways.
// Psnr compares the result with the source picture, while BlockLightError compares averages over
// small blocks, where dithering can score well although single pixels are far off.
TEST(ColorReduction, GivesTheDepthAndAtMostTheColoursAsked) {
    struct CCase {
        int nColours;
        int nOptions;
        // The smallest of 1, 4 and 8 bits that can number the colours asked for: 3 colours already
        // need 4 bits, and 200 need 8.
        int nBits;
        double dMinPsnr;
    } const cases[] = {
        {2, 0, 1, 10},   {2, 8, 1, 10},    {16, 0, 4, 22},  {16, 12, 4, 21},
        {256, 0, 8, 34}, {256, 32, 8, 33}, {200, 8, 8, 31}, {3, 0, 4, 13},
    };
    const auto photo = MakePicture(80, 60, 24);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.nColours) + " colours, options " +
                     std::to_string(c.nOptions));
        const auto reduced = ReduceColors(*photo, c.nColours, c.nOptions);
        ASSERT_TRUE(reduced);
        EXPECT_EQ(reduced->BitsPerPixel(), c.nBits);
        EXPECT_LE(reduced->palette.size(), static_cast<std::size_t>(c.nColours));
        EXPECT_EQ(reduced->Width(), 80);
        EXPECT_EQ(reduced->Height(), 60);
        EXPECT_GE(Psnr(*photo, *reduced), c.dMinPsnr);
        // A palette may be shorter than the depth allows, so each stored index is checked against
        // its real size. With 200 colours at 8 bits, index 200 and above would point past the end.
        for (int y = 0; y < reduced->Height(); ++y)
            for (int x = 0; x < reduced->Width(); ++x)
                ASSERT_LT(static_cast<std::size_t>(PaletteIndexAt(reduced->Row(y), x, c.nBits)),
                          reduced->palette.size());
    }
}

// Pictures of 1, 4 or 8 bits have at most 256 colours, so the limit never forces a change and the
// colours must come back exactly, even with option 8.
TEST(ColorReduction, KeepsAPictureThatAlreadyFits) {
    for (int bits : {1, 4, 8}) {
        const auto palette = MakePicture(33, 7, bits);
        for (int options : {0, 8}) {
            const auto reduced = ReduceColors(*palette, 256, options);
            ASSERT_TRUE(reduced);
            EXPECT_EQ(RgbHex(*reduced), RgbHex(*palette)) << bits << " bits, options " << options;
        }
    }
}

// Turns a stored value into linear light with a gamma of 2.2, because light averages linearly and
// stored values do not: 128 becomes about 56, not half of 255.
double Light(std::uint8_t value) {
    return std::pow(value / 255.0, 2.2) * 255;
}

// Mean error of the light in 8 x 8 blocks, rows from firstRow on: what the eye sees from a
// distance.
double BlockLightError(const CDibSection& a, const CDibSection& b, int firstRow) {
    std::vector<std::uint8_t> rowA(static_cast<std::size_t>(a.Width()) * 3), rowB(rowA.size());
    const int across = a.Width() / 8;
    // One signed sum for each whole block; leftover columns and rows are ignored. For 256 x 64
    // from row 32 that is 32 across and 4 down, 128 sums.
    std::vector<double> sums(static_cast<std::size_t>(across * ((a.Height() - firstRow) / 8)), 0);
    for (int y = firstRow; y < firstRow + static_cast<int>(sums.size()) / across * 8; ++y) {
        ReadRowBgr(a, y, rowA.data());
        ReadRowBgr(b, y, rowB.data());
        // Differences keep their sign, so a pixel too light and a neighbour too dark cancel within
        // a block. Only the first of the three bytes is read, which is enough for the grey picture
        // below.
        for (int x = 0; x < across * 8; ++x)
            sums[static_cast<std::size_t>((y - firstRow) / 8 * across + x / 8)] +=
                Light(rowA[static_cast<std::size_t>(x) * 3]) -
                Light(rowB[static_cast<std::size_t>(x) * 3]);
    }
    double total = 0;
    for (double s : sums)
        total += std::fabs(s / 64);
    return total / static_cast<double>(sums.size());
}

TEST(ColorReduction, ErrorDiffusionKeepsTheToneThatPlainMappingLoses) {
    // Two large flat areas settle the two palette colours; below them a ramp runs between the
    // two tones (well inside them), which only error diffusion can render.
    auto picture = CreateDibSection(256, 64, 24);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 256; ++x) {
            // The upper half is 50 on the left and 200 on the right; the ramp below runs from 90
            // at x = 0 to 160 at x = 255.
            const int tone = y < 32 ? (x < 128 ? 50 : 200) : 90 + x * 70 / 255;
            std::fill_n(picture->Row(y) + x * 3, 3, static_cast<std::uint8_t>(tone));
        }
    const auto plain = ReduceColors(*picture, 2, 0);
    const auto diffused = ReduceColors(*picture, 2, 8);
    ASSERT_TRUE(plain && diffused);
    EXPECT_LT(BlockLightError(*picture, *diffused, 32), BlockLightError(*picture, *plain, 32) / 3);
}

TEST(ColorReduction, RefusesColourCountsOutsideItsRange) {
    const auto photo = MakePicture(8, 8, 24);
    // 1 and 257 lie just outside the accepted range of 2 to 256.
    for (int colours : {-1, 0, 1, 257, 65536})
        EXPECT_FALSE(ReduceColors(*photo, colours, 0)) << colours;
}

} // namespace
