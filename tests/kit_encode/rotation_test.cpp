// SPDX-License-Identifier: GPL-3.0-or-later
#include "rastella/kit/encode/dib_rows.h"
#include "rastella/kit/encode/rotation.h"
#include "tests/kit_encode/encode_test_support.h"

#include <gtest/gtest.h>

namespace {

// Pixels named by letters: the blue byte holds the letter, green and red stay 0.
std::unique_ptr<CDibSection> Lettered(const std::vector<std::string>& rows) {
    // The first row sets the width, so there must be at least one row and none may be longer.
    auto picture =
        CreateDibSection(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), 24);
    for (std::size_t y = 0; y < rows.size(); ++y)
        for (std::size_t x = 0; x < rows[y].size(); ++x)
            picture->Row(static_cast<int>(y))[x * 3] = static_cast<std::uint8_t>(rows[y][x]);
    return picture;
}

// The reverse of Lettered: reads the blue byte at three bytes per pixel, so it suits 24-bit
// pictures only.
std::vector<std::string> Letters(const CDibSection& picture) {
    std::vector<std::string> rows;
    for (int y = 0; y < picture.Height(); ++y) {
        std::string row;
        for (int x = 0; x < picture.Width(); ++x)
            row += static_cast<char>(picture.Row(y)[x * 3]);
        rows.push_back(row);
    }
    return rows;
}

TEST(Rotation, QuarterTurnsMovePixelsExactly) {
    const auto picture = Lettered({"ABC", "DEF"});
    struct CCase {
        // Angles are hundredths of a degree and wrap at 36000: -27000 and 45000 both act as 9000.
        // That turn is counter-clockwise, so the right column C, F becomes the top row.
        int nHundredths;
        std::vector<std::string> expected;
    } const cases[] = {
        {9000, {"CF", "BE", "AD"}},  {-27000, {"CF", "BE", "AD"}}, {18000, {"FED", "CBA"}},
        {27000, {"DA", "EB", "FC"}}, {-9000, {"DA", "EB", "FC"}},  {0, {"ABC", "DEF"}},
        {36000, {"ABC", "DEF"}},     {45000, {"CF", "BE", "AD"}},
    };
    for (const auto& c : cases) {
        // A quarter turn needs no fill; a stray fill pixel would show up as character 9 among the
        // letters.
        const auto turned = RotateDib(*picture, c.nHundredths, RGB(9, 9, 9));
        ASSERT_TRUE(turned);
        EXPECT_EQ(turned->BitsPerPixel(), 24);
        EXPECT_EQ(Letters(*turned), c.expected) << c.nHundredths;
    }
}

TEST(Rotation, QuarterTurnsKeepDepthAndPalette) {
    for (int bits : {1, 4, 8, 32}) {
        const auto picture = MakePicture(13, 5, bits); // rows that end mid-byte
        for (int angle : {9000, 18000, 27000}) {
            const auto turned = RotateDib(*picture, angle, 0);
            ASSERT_TRUE(turned);
            EXPECT_EQ(turned->BitsPerPixel(), bits);
            EXPECT_EQ(turned->palette.size(), picture->palette.size());
            // The expected picture is converted to 24 bits before turning, so packed pixels and
            // palette are checked against the path that the letters test.
            EXPECT_EQ(RgbHex(*turned), RgbHex(*RotateDib(*ToBgr24(*picture), angle, 0)))
                << bits << " bits, " << angle;
        }
    }
}

TEST(Rotation, AnyOtherAngleGrowsTheCanvasAndFillsTheCorners) {
    auto picture = CreateDibSection(40, 20, 24);
    std::fill(picture->bits.begin(), picture->bits.end(), 200);
    const COLORREF fill = RGB(10, 20, 30);
    const auto turned = RotateDib(*picture, 4500, fill);
    ASSERT_TRUE(turned);
    EXPECT_EQ(turned->BitsPerPixel(), 24);
    // The exact 42.43 is rounded up, so that the canvas holds the whole turned picture.
    EXPECT_EQ(turned->Width(), 43); // 60 x cos 45 = 42.43
    EXPECT_EQ(turned->Height(), 43);
    for (const auto& [x, y] : {std::pair{0, 0}, {42, 0}, {0, 42}, {42, 42}}) {
        const std::uint8_t* pixel = turned->Row(y) + x * 3;
        // Rows store blue first, so RGB(10, 20, 30) reads back as 30, 20, 10.
        EXPECT_EQ(pixel[0], 30);
        EXPECT_EQ(pixel[1], 20);
        EXPECT_EQ(pixel[2], 10);
    }
    // Well inside, the picture's own colour is untouched by the fill.
    const std::uint8_t* centre = turned->Row(21) + 21 * 3;
    EXPECT_EQ(centre[0], 200);
    EXPECT_EQ(centre[1], 200);
    EXPECT_EQ(centre[2], 200);
}

TEST(Rotation, TurnsCounterClockwiseForPositiveAngles) {
    // Only the top-right quarter is bright; a turn of 80 degrees brings it to the top left.
    auto picture = CreateDibSection(60, 40, 24);
    // The bright quarter covers rows 0 to 19 and columns 30 to 59, three bytes per pixel.
    for (int y = 0; y < 20; ++y)
        std::fill_n(picture->Row(y) + 30 * 3, 30 * 3, 255);
    // Probe points are fractions of the canvas, since its size follows from the angle. The
    // quarter's middle starts 15 right and 10 above the centre; 80 degrees bring it about 7 left
    // and 17 above, -80 degrees about 12 right and 13 below. Turning the wrong way would leave
    // both probes dark.
    for (const auto& [angle, x, y] : {std::tuple{8000, 0.25, 0.3}, {-8000, 0.75, 0.7}}) {
        const auto turned = RotateDib(*picture, angle, 0);
        ASSERT_TRUE(turned);
        const int px = static_cast<int>(turned->Width() * x),
                  py = static_cast<int>(turned->Height() * y);
        EXPECT_EQ(turned->Row(py)[px * 3], 255) << angle;
    }
}

TEST(Rotation, PaletteAndDirectColourAtOddAnglesBecome24Bits) {
    for (int bits : {4, 32}) {
        const auto turned = RotateDib(*MakePicture(10, 10, bits), 3000, 0);
        ASSERT_TRUE(turned);
        // Unlike quarter turns, which keep the depth, these give 24 bits from a palette and from
        // 32 bits alike.
        EXPECT_EQ(turned->BitsPerPixel(), 24);
        EXPECT_EQ(turned->Width(), 14); // 10 x (cos 30 + sin 30) = 13.66
    }
}

} // namespace
