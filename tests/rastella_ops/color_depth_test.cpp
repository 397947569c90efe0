// SPDX-License-Identifier: GPL-3.0-or-later
// Depth changes and cropping: both start from a fresh 24-bit copy that stays in the caller's
// variable, whatever happens after.
#include "rastella/rastella.h"
#include "tests/rastella_ops/ops_test_support.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_data.h"

#include <gtest/gtest.h>
#include <set>

namespace {

// Checks ChangeColorDepth and CropImage by their return values and by the depth, size and pixels
// of the image left behind. Both work through a pointer to the caller's handle and may put another
// image there, so the tests read the handle again after the call and delete what it holds then.
// Anything needed from the starting picture is therefore taken first: one pixel in the depth test,
// a whole clone in the crop test. The pictures come from the shared makers, except one drawing
// loaded from an EPS file.
TEST(ChangeColorDepth, GivesA24BitCopyFirstThenReducesToTheDepthAsked) {
    const struct {
        int nBits;
        int nResult;
        int nBitsAfter;
    } cases[] = {
        {24, 1, 24}, {16, 1, 24}, {8, 1, 8},  {4, 1, 4},   {1, 1, 1},
        {2, 0, 24},  {32, 0, 24}, {0, 0, 24}, {-1, 0, 24},
    };
    // The outcome must be the same under all four option values, so the whole table runs once for
    // each.
    for (const int options : {0, 8, 12, 32}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.nBits << " bits, options " << options);
            HIMAGE image = NewPaletteImage(32, 16);
            const COLORREF first = ImagePixel(image, 5, 3);
            EXPECT_EQ(ChangeColorDepth(&image, c.nBits, options), c.nResult);
            ASSERT_NE(image, nullptr);
            // The result and the depth are separate checks: 16 reports success yet leaves 24 bits,
            // and 2, 32, 0 and -1 report failure yet still turn the 8-bit picture into a 24-bit
            // one.
            EXPECT_EQ(GetNumBits(image), c.nBitsAfter);
            EXPECT_EQ(GetWidth(image), 32);
            EXPECT_EQ(GetHeight(image), 16);
            if (c.nBitsAfter == 24) { // the copy keeps every colour of the palette picture
                EXPECT_EQ(ImagePixel(image, 5, 3), first);
            }
            DeleteImage(image);
        }
    }
}

TEST(ChangeColorDepth, ReducesToAtMostTheColoursOfTheDepth) {
    for (const int bits : {1, 4, 8}) {
        SCOPED_TRACE(bits);
        HIMAGE image = NewPhoto(64, 48);
        ASSERT_EQ(ChangeColorDepth(&image, bits, 12), 1);
        std::set<COLORREF> colours;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x)
                colours.insert(ImagePixel(image, x, y));
        // The limit is 2, 16 or 256 colours for 1, 4 or 8 bits, against a photo of 3072 pixels.
        EXPECT_LE(colours.size(), 1u << bits);
        // A picture reduced to one flat colour would pass the upper limit, so at least two must
        // survive.
        EXPECT_GT(colours.size(), 1u);
        DeleteImage(image);
    }
}

TEST(ChangeColorDepth, RendersADrawingAsPixels) {
    ASSERT_TRUE(GhostscriptInstalled()) << kGhostscriptMissing;
    CScratchFolder folder;
    folder.Write("drawing.eps", kBlueRedEps);
    HIMAGE image = InitImageFile(folder.Path("drawing.eps").c_str());
    ASSERT_EQ(IsVectorImage(image), 8);
    ASSERT_EQ(ChangeColorDepth(&image, 24, 32), 1);
    // Only a pixel image can be read by ImagePixel, so the drawing must have stopped being one
    // before the colour is checked.
    EXPECT_EQ(IsVectorImage(image), 0);
    EXPECT_EQ(GetWidth(image), 40);
    EXPECT_EQ(ImagePixel(image, 5, 10), RGB(0, 0, 255));
    DeleteImage(image);
}

TEST(CropImage, CutsFromTheFirstCornerOnAndBlackensWhatLiesOutside) {
    constexpr int kOutside = -1;
    // The corners give the size as a difference, and cutting runs right and down from the first
    // one. Reversed corners 15,26 and 5,6 give 10 x 20 starting at 15,26, so result pixel 2,5
    // would be source row 31 of 30 and is black. A second corner of -1 means the far edge: 30 to
    // 40 is 10 wide.
    const struct {
        const char* szName;
        int x1, y1, x2, y2;
        BOOL bResult;
        int nWidth, nHeight;
        int nCutX, nCutY;       // a pixel of the result ...
        int nSourceX, nSourceY; // ... and the source pixel it shows, or kOutside for black
    } cases[] = {
        {"inside", 5, 6, 15, 26, TRUE, 10, 20, 3, 4, 8, 10},
        {"to the edges", 30, 0, -1, -1, TRUE, 10, 30, 9, 29, 39, 29},
        {"reversed corners", 15, 26, 5, 6, TRUE, 10, 20, 0, 0, 15, 26},
        {"reversed corners, outside", 15, 26, 5, 6, TRUE, 10, 20, 2, 5, kOutside, kOutside},
        {"past the right edge", 35, 25, 45, 35, TRUE, 10, 10, 4, 4, 39, 29},
        {"past the right edge, outside", 35, 25, 45, 35, TRUE, 10, 10, 6, 6, kOutside, kOutside},
        {"before the left edge", -5, 0, 5, 10, TRUE, 10, 10, 5, 0, 0, 0},
        {"before the left edge, outside", -5, 0, 5, 10, TRUE, 10, 10, 4, 0, kOutside, kOutside},
        {"x1 = x2", 7, 0, 7, 10, FALSE, 40, 30, 8, 3, 8, 3},
        {"y1 = y2", 0, 4, 10, 4, FALSE, 40, 30, 8, 3, 8, 3},
        {"x1 = width with x2 = -1", 40, 0, -1, 10, FALSE, 40, 30, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szName);
        HIMAGE image = NewPhoto(40, 30);
        ASSERT_EQ(ChangeColorDepth(&image, 8, 0), 1); // so that the conversion to 24 bits shows
        // The clone is taken after the reduction to 8 bits, so the expected colours are the
        // reduced ones the crop started from.
        HIMAGE source = Clone(image, -1, -1, COLORONCOLOR, CLR_NONE_FILL);
        EXPECT_EQ(CropImage(&image, c.x1, c.y1, c.x2, c.y2, 0), c.bResult);
        ASSERT_NE(image, nullptr);
        // This holds for the refused rows too: an empty cut returns FALSE and keeps 40 x 30, but
        // the image is already 24-bit.
        EXPECT_EQ(GetNumBits(image), 24);
        EXPECT_EQ(GetWidth(image), c.nWidth);
        EXPECT_EQ(GetHeight(image), c.nHeight);
        const COLORREF expected =
            c.nSourceX == kOutside ? RGB(0, 0, 0) : ImagePixel(source, c.nSourceX, c.nSourceY);
        EXPECT_EQ(ImagePixel(image, c.nCutX, c.nCutY), expected);
        DeleteImage(source);
        DeleteImage(image);
    }
}

} // namespace
