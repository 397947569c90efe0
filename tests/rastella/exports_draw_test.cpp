// SPDX-License-Identifier: GPL-3.0-or-later
// DrawImage as the programs use it: the rectangle it draws into, exact copies at the image's own
// size, clipping at the surface's edges, and clean scaling whatever the stretch mode.
#include "rastella/rastella.h"
#include "tests/platform/test_canvas.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>

namespace {
// Draws generated pictures through DrawImage onto test canvases and reads the pixels back one by
// one. Pictures come from a colour function, so a test can call the same function to know what a
// canvas pixel should hold; kBackground marks the pixels that a draw left alone. A test closes the
// image it opened with DeleteImage as its last step. The palette test at the end draws nothing: it
// follows a palette that was put into a device context before its image was deleted.
const COLORREF kBackground = RGB(1, 2, 3);

// In a 100 x 50 picture red reaches 198 and green 196, so neither wraps at 256 and together they
// identify x and y. A copy shifted by a single pixel therefore fails the comparison.
COLORREF Pattern(int x, int y) {
    return RGB((x * 2) & 255, (y * 4) & 255, (x + 3 * y) & 255);
}

// release() gives up ownership of the bitmap as it is handed to InitImageBmp, so nothing here
// frees it. The caller closes the returned image with DeleteImage.
HIMAGE OpenPicture(int width, int height, const std::function<COLORREF(int, int)>& color) {
    return InitImageBmp(MakePicture(width, height, color).release());
}

struct CRectCase {
    const char* pszName;
    int nX, nY, nWidth, nHeight;
    RECT expected; // covered pixels: [left, right) x [top, bottom)
};

class DrawRectangle : public testing::TestWithParam<CRectCase> {};

// The picture is a single colour, so scaling cannot change it and only coverage is tested.
// Checking the whole surface catches stray pixels outside the rectangle as well as gaps inside it.
TEST_P(DrawRectangle, CoversExactlyTheComputedPixels) {
    const CRectCase& c = GetParam();
    const COLORREF ink = RGB(200, 100, 50);
    HIMAGE image = OpenPicture(100, 50, [&](int, int) { return ink; });
    CTestCanvas canvas(200, 100, 24, kBackground);
    ASSERT_EQ(DrawImage(image, canvas.Dc(), c.nX, c.nY, c.nWidth, c.nHeight, COLORONCOLOR), 1);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) {
            // The right and bottom edges are exclusive: a 100-pixel image drawn at x = 10 without
            // a size inks columns 10 to 108, and column 109 must still be background.
            const bool inside = x >= c.expected.left && x < c.expected.right &&
                                y >= c.expected.top && y < c.expected.bottom;
            ASSERT_EQ(canvas.Pixel(x, y), inside ? ink : kBackground) << x << "," << y;
        }
    DeleteImage(image);
}

// With no size the rectangle ends at x + width - 1: one pixel short of the image's own size.
INSTANTIATE_TEST_SUITE_P(
    Exports, DrawRectangle,
    testing::Values(CRectCase{"OwnSizeLessOne", 10, 5, 0, 0, {10, 5, 109, 54}},
                    CRectCase{"NegativeSizeLikeZero", 10, 5, -5, -1, {10, 5, 109, 54}},
                    CRectCase{"GivenSize", 10, 5, 50, 20, {10, 5, 60, 25}},
                    CRectCase{"GivenWidthOwnHeight", 10, 5, 50, 0, {10, 5, 60, 54}},
                    CRectCase{"PartlyOutside", 180, 90, 40, 40, {180, 90, 200, 100}}),
    [](const testing::TestParamInfo<CRectCase>& info) { return std::string(info.param.pszName); });

TEST(DrawImage, OwnSizeIsAnExactCopyOnEitherSurfaceDepth) {
    HIMAGE image = OpenPicture(100, 50, Pattern);
    for (int bits : {24, 32}) {
        CTestCanvas canvas(120, 70, bits, kBackground);
        ASSERT_EQ(DrawImage(image, canvas.Dc(), 3, 7, 100, 50, COLORONCOLOR), 1);
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 100; ++x)
                ASSERT_EQ(canvas.Pixel(3 + x, 7 + y), Pattern(x, y))
                    << bits << ": " << x << "," << y;
        // The picture covers columns 3 to 102, so columns 2 and 103 are its direct neighbours and
        // show whether the copy spilled over at either side.
        EXPECT_EQ(canvas.Pixel(2, 7), kBackground);
        EXPECT_EQ(canvas.Pixel(103, 7), kBackground);
    }
    DeleteImage(image);
}

TEST(DrawImage, ClipsAtTheSurfaceEdgesWithoutShiftingThePicture) {
    HIMAGE image = OpenPicture(100, 50, Pattern);
    CTestCanvas canvas(60, 20, 24, kBackground);
    // With the origin at (-10, -20), surface pixel (0, 0) shows picture pixel (10, 20) and the
    // last one, (59, 19), shows (69, 39). The picture covers the whole surface, so no background
    // is expected.
    ASSERT_EQ(DrawImage(image, canvas.Dc(), -10, -20, 100, 50, COLORONCOLOR), 1);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 60; ++x)
            ASSERT_EQ(canvas.Pixel(x, y), Pattern(x + 10, y + 20)) << x << "," << y;
    DeleteImage(image);
}

TEST(DrawImage, ShrinkingAveragesInsteadOfDroppingPixels) {
    // A one-pixel checkerboard: any pixel-dropping scaler shows black and white again.
    HIMAGE image = OpenPicture(
        400, 400, [](int x, int y) { return (x + y) % 2 ? RGB(255, 255, 255) : RGB(0, 0, 0); });
    // Going from 400 to 100 averages 4 x 4 blocks of eight black and eight white pixels, which
    // gives 127.5 and so 127 or 128. At 150 and 37 the ratio is not whole, blocks cut through
    // pixels unevenly, and the limits are wider.
    struct {
        int nSize, nLow, nHigh;
    } cases[] = {{100, 127, 128}, {150, 118, 137}, {37, 118, 137}};
    for (const auto& c : cases) {
        CTestCanvas canvas(c.nSize, c.nSize);
        ASSERT_EQ(DrawImage(image, canvas.Dc(), 0, 0, c.nSize, c.nSize, COLORONCOLOR), 1);
        for (int y = 0; y < c.nSize; ++y)
            for (int x = 0; x < c.nSize; ++x) {
                const COLORREF p = canvas.Pixel(x, y);
                ASSERT_GE(GetRValue(p), c.nLow) << c.nSize << ": " << x << "," << y;
                ASSERT_LE(GetRValue(p), c.nHigh) << c.nSize << ": " << x << "," << y;
                ASSERT_EQ(GetRValue(p), GetBValue(p));
            }
    }
    DeleteImage(image);
}

TEST(DrawImage, EnlargingBlendsSmoothly) {
    HIMAGE image =
        OpenPicture(2, 1, [](int x, int) { return x ? RGB(255, 255, 255) : RGB(0, 0, 0); });
    CTestCanvas canvas(100, 1);
    ASSERT_EQ(DrawImage(image, canvas.Dc(), 0, 0, 100, 1, COLORONCOLOR), 1);
    std::set<int> levels;
    int previous = 0;
    for (int x = 0; x < 100; ++x) {
        const int v = GetRValue(canvas.Pixel(x, 0));
        // Brightness may stay level from one column to the next but not fall, which rules out
        // ringing between the two source pixels.
        EXPECT_GE(v, previous) << x;
        previous = v;
        levels.insert(v);
    }
    EXPECT_EQ(GetRValue(canvas.Pixel(0, 0)), 0);
    EXPECT_EQ(GetRValue(canvas.Pixel(99, 0)), 255);
    EXPECT_GT(levels.size(), 20u); // a ramp, not two blocks
    DeleteImage(image);
}

TEST(DrawImage, SetsTheStretchModeOfRasterImagesAndEffectDrawWorks) {
    HIMAGE image = OpenPicture(10, 10, Pattern);
    CTestCanvas canvas(20, 20);
    // Starts from a different mode, so that finding COLORONCOLOR afterwards proves that DrawImage
    // set it.
    SetStretchBltMode(canvas.Dc(), HALFTONE);
    EXPECT_EQ(DrawImage(image, canvas.Dc(), 0, 0, 5, 5, COLORONCOLOR), 1);
    EXPECT_EQ(GetStretchBltMode(canvas.Dc()), COLORONCOLOR);
    // The first draw reached only columns and rows 0 to 4, so a correct pixel at (9, 9) must come
    // from this call.
    EXPECT_EQ(DrawImageEx(image, canvas.Dc(), 0, 0, 10, 10, COLORONCOLOR), 1);
    EXPECT_EQ(canvas.Pixel(9, 9), Pattern(9, 9));
    DeleteImage(image);
}

TEST(DrawImage, FailsWhereNothingCanBeDrawn) {
    HIMAGE narrow = OpenPicture(1, 1, Pattern);
    CTestCanvas canvas(10, 10);
    // Own size less one pixel leaves an empty rectangle.
    EXPECT_EQ(DrawImage(narrow, canvas.Dc(), 2, 2, 0, 0, COLORONCOLOR), 0);
    // The same image draws once it is given a size, so the failure above comes from the empty
    // rectangle and not from the image.
    EXPECT_EQ(DrawImage(narrow, canvas.Dc(), 2, 2, 3, 3, COLORONCOLOR), 1);

    HDC empty = CreateCompatibleDC(nullptr);
    EXPECT_EQ(DrawImage(narrow, empty, 0, 0, 3, 3, COLORONCOLOR), 0);
    DeleteDC(empty);
    // An 8-bit surface is refused, while the copy test above draws on 24 and 32 bits.
    CTestCanvas palette(10, 10, 8);
    EXPECT_EQ(DrawImage(narrow, palette.Dc(), 0, 0, 3, 3, COLORONCOLOR), 0);
    EXPECT_EQ(DrawImage(narrow, nullptr, 0, 0, 3, 3, COLORONCOLOR), 0);
    DeleteImage(narrow);
}
} // namespace

// A palette realised in a device context outlives the image it came from until the context
// lets it go (run under AddressSanitizer, the old code read freed memory here).
TEST(SetPalette, TheContextKeepsThePaletteOfADeletedImage) {
    std::unique_ptr<CDibSection> indexed = CreateDibSection(4, 4, 8);
    indexed->palette.assign(3, RGBQUAD{10, 20, 30, 0});
    HIMAGE image = InitImageBmp(indexed.release());
    ASSERT_NE(image, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    // The palette has to be in the context before DeleteImage runs. The three entries realised
    // afterwards are the three assigned above.
    ASSERT_EQ(SetPalette(image, dc), 1);
    DeleteImage(image);
    EXPECT_EQ(RealizePalette(dc), 3u);
    EXPECT_EQ(SelectPalette(dc, nullptr, FALSE), nullptr); // freed on the way out
    EXPECT_EQ(RealizePalette(dc), 0u);
    EXPECT_TRUE(DeleteDC(dc));
}
