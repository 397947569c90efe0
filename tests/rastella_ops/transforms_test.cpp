// SPDX-License-Identifier: GPL-3.0-or-later
// Canvases, scaled copies, renderings of drawings, rotation and the proportional fit, through the
// library's exports.
#include "platform/drawing/dib_section.h"
#include "rastella/rastella.h"
#include "tests/rastella_ops/ops_test_support.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_data.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

// Checks the sizes, depths and pixels that come out when pictures are made, copied, scaled,
// rendered and turned. Most tests walk a table of cases and compare a width and height pair, which
// this type holds so that one check covers both sides and a failure prints both. Calls that take a
// pointer to the image handle may change the image, so their cases start from a fresh one, while
// calls that return a new image share one source. Each test deletes the images it makes.
struct CSize {
    int nWidth;
    int nHeight;
    bool operator==(const CSize&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of CSize.
// Without it a failed comparison would print the bytes of the struct instead of a text such as
// 300x200.
void PrintTo(const CSize& size, std::ostream* out) {
    *out << size.nWidth << "x" << size.nHeight;
}

CSize SizeOf(HIMAGE image) {
    return {GetWidth(image), GetHeight(image)};
}

TEST(CreateEmptyDIBSection, MakesA24BitCanvasFilledWithTheBackground) {
    const struct {
        COLORREF crBackground;
        COLORREF crExpected;
    } cases[] = {
        {RGB(10, 20, 30), RGB(10, 20, 30)},
        {RGB(255, 255, 255), RGB(255, 255, 255)},
        {RGB(0, 0, 0), RGB(0, 0, 0)},
        {CLR_NONE_FILL, RGB(0, 0, 0)}, // left as the system makes it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.crBackground);
        // Seven pixels of 3 bytes take 21 bytes, and a DIB pads each row to 24. A fill that forgot
        // the padding would drift from row to row and miss the last pixel.
        HBITMAP canvas = CreateEmptyDIBSection(7, 5, c.crBackground);
        ASSERT_NE(canvas, nullptr);
        // This refers into the canvas, so the header checks come before InitImageBmp takes the
        // handle; after that only the image is deleted.
        const BITMAPINFOHEADER& h = canvas->bmih;
        EXPECT_EQ(h.biSize, 40u);
        EXPECT_EQ(h.biWidth, 7);
        EXPECT_EQ(h.biHeight, 5);
        EXPECT_EQ(h.biPlanes, 1);
        EXPECT_EQ(h.biBitCount, 24);
        EXPECT_EQ(h.biCompression, 0u);
        // One check for three fields that must be 0. An uncompressed bitmap may leave biSizeImage
        // at 0.
        EXPECT_EQ(h.biSizeImage + h.biClrUsed + h.biClrImportant, 0u);
        EXPECT_EQ(h.biXPelsPerMeter + h.biYPelsPerMeter, 0);
        EXPECT_TRUE(canvas->palette.empty());
        // Both ends of the fill.
        HIMAGE image = InitImageBmp(canvas);
        EXPECT_EQ(ImagePixel(image, 0, 0), c.crExpected);
        EXPECT_EQ(ImagePixel(image, 6, 4), c.crExpected);
        DeleteImage(image);
    }
    // In a DIB header a negative height means rows from the top down, but as an argument here it
    // is refused like a width of 0.
    EXPECT_EQ(CreateEmptyDIBSection(0, 5, 0), nullptr);
    EXPECT_EQ(CreateEmptyDIBSection(5, -1, 0), nullptr);
}

// Each side is judged on its own: -1 by 10 on a source of 30 x 20 gives 30 x 10. Other negative
// values do not count as the own size, so -2 is refused even next to a valid -1.
TEST(Clone, TakesMinusOneAsTheOwnSizeAndEveryOtherValueAsGiven) {
    const struct {
        int nWidth, nHeight;
        bool bMade;
        CSize expected;
    } cases[] = {
        {-1, -1, true, {30, 20}}, {-1, 10, true, {30, 10}}, {15, -1, true, {15, 20}},
        {60, 45, true, {60, 45}}, {-2, -1, false, {0, 0}},  {-1, -2, false, {0, 0}},
        {0, 10, false, {0, 0}},
    };
    HIMAGE source = NewPaletteImage(30, 20);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nWidth << "x" << c.nHeight);
        HIMAGE copy = Clone(source, c.nWidth, c.nHeight, COLORONCOLOR, RGB(9, 9, 9));
        EXPECT_EQ(copy != nullptr, c.bMade);
        if (copy) {
            EXPECT_EQ(SizeOf(copy), c.expected);
            // The source has 8 bits with a palette, and a copy comes out with 24 at whatever size
            // was asked.
            EXPECT_EQ(GetNumBits(copy), 24);
        }
        DeleteImage(copy);
    }
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(SizeOf(source), (CSize{30, 20}));
    EXPECT_EQ(GetNumBits(source), 8);
    DeleteImage(source);
}

// Even without scaling the copy goes from palette indexes to 24-bit colours, so equal pixels show
// that each index was looked up correctly. The width of 19 leaves padding in the rows of both
// formats.
TEST(Clone, AtTheOwnSizeKeepsEveryPixel) {
    HIMAGE source = NewPaletteImage(19, 11);
    HIMAGE copy = Clone(source, -1, -1, COLORONCOLOR, CLR_NONE_FILL);
    ASSERT_NE(copy, nullptr);
    // ASSERT stops at the first differing pixel, where EXPECT could report up to 209 of them.
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 19; ++x)
            ASSERT_EQ(ImagePixel(copy, x, y), ImagePixel(source, x, y)) << x << "," << y;
    DeleteImage(copy);
    DeleteImage(source);
}

TEST(StretchImage, RefusesSizesThatAreNotPositiveAndLeavesTheImage) {
    const struct {
        int nWidth, nHeight, nResult;
        CSize expected;
    } cases[] = {
        {0, 10, 0, {40, 30}},  {10, 0, 0, {40, 30}}, {-5, 10, 0, {40, 30}},
        {10, -1, 0, {40, 30}}, {17, 9, 1, {17, 9}},  {80, 90, 1, {80, 90}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nWidth << "x" << c.nHeight);
        // A successful call changes the image behind the handle, so each case needs one of its own
        // at 40 x 30.
        HIMAGE image = NewPaletteImage(40, 30);
        HIMAGE before = image;
        EXPECT_EQ(StretchImage(&image, c.nWidth, c.nHeight, 12345, COLORONCOLOR, CLR_NONE_FILL),
                  c.nResult);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(SizeOf(image), c.expected);
        // A refused call must leave the very same handle at its 8 bits, not an equal copy. A
        // successful one also turns the image into 24 bits.
        if (c.nResult == 0) {
            EXPECT_EQ(image, before);
            EXPECT_EQ(GetNumBits(image), 8);
        } else {
            EXPECT_EQ(GetNumBits(image), 24);
        }
        DeleteImage(image);
    }
}

TEST(Rasterize, FitsWithinTheMaximaWithoutEnlarging) {
    // The side that needs the stronger reduction decides, and fractions are cut off. For 300 x 200
    // within 300 x 100 the ratios are 1 and 2, so 2 gives 150 x 100; within 100 x 100 the ratio 3
    // gives 100 x 66 from 66.67. A maximum of 0 on either side leaves the size alone.
    const struct {
        int nMaxWidth, nMaxHeight;
        CSize expected;
    } cases[] = {
        {100, 100, {100, 66}},  {400, 400, {300, 200}}, {0, 100, {300, 200}},
        {100, 0, {300, 200}},   {300, 100, {150, 100}}, {150, 150, {150, 100}},
        {299, 500, {299, 199}},
    };
    HIMAGE source = NewPhoto(300, 200);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nMaxWidth << "x" << c.nMaxHeight);
        HIMAGE fitted = Rasterize(source, c.nMaxWidth, c.nMaxHeight, CLR_NONE_FILL);
        ASSERT_NE(fitted, nullptr);
        EXPECT_EQ(SizeOf(fitted), c.expected);
        EXPECT_EQ(GetNumBits(fitted), 24);
        DeleteImage(fitted);
    }
    DeleteImage(source);
}

TEST(InitImageRast, RendersDrawingsAndReturnsRasterImagesAsOpened) {
    CScratchFolder folder;
    HIMAGE photo = NewPhoto(300, 200);
    ASSERT_EQ(SaveImage(photo, folder.Path("photo.bmp").c_str()), 1);
    DeleteImage(photo);

    HIMAGE raster = InitImageRast(folder.Path("photo.bmp").c_str(), 100, 100, CLR_NONE_FILL);
    ASSERT_NE(raster, nullptr);
    // The limits of 100 x 100 do not apply to a raster file: it comes back at its full size.
    EXPECT_EQ(SizeOf(raster), (CSize{300, 200}));
    DeleteImage(raster);
    EXPECT_EQ(InitImageRast(folder.Path("missing.bmp").c_str(), 100, 100, 0), nullptr);

    // This comes after the raster checks, which need no Ghostscript. Without the program the test
    // fails here and is not skipped.
    ASSERT_TRUE(GhostscriptInstalled()) << kGhostscriptMissing;
    folder.Write("drawing.eps", kBlueRedEps);
    // The green background occurs in neither probe below, so a page left unpainted cannot pass.
    HIMAGE rendered = InitImageRast(folder.Path("drawing.eps").c_str(), 20, 20, RGB(0, 255, 0));
    ASSERT_NE(rendered, nullptr);
    EXPECT_EQ(IsVectorImage(rendered), 0);
    EXPECT_EQ(SizeOf(rendered), (CSize{20, 10}));
    // The drawing is twice as wide as it is high, so the limits of 20 x 20 give 20 x 10. The
    // probes lie in the middle row, one well inside each half, away from where smoothing could mix
    // the colours.
    EXPECT_EQ(ImagePixel(rendered, 2, 5), RGB(0, 0, 255));
    EXPECT_EQ(ImagePixel(rendered, 17, 5), RGB(255, 0, 0));
    DeleteImage(rendered);
}

TEST(Rotate, TurnsByTheAngleAndFillsTheUncoveredCorners) {
    const COLORREF kCorner = RGB(250, 0, 0);
    const COLORREF kFill = RGB(0, 0, 250);
    // Builds a new image at each call, because Rotate works on the handle it is given. The one
    // marked pixel at the top right shows which way the picture turned.
    const auto image = [&] {
        return NewImage(40, 20,
                        [&](int x, int y) { return x == 39 && y == 0 ? kCorner : RGB(0, 200, 0); });
    };
    // Whole turns drop out, so 450 behaves as 90, and -90 and 270 give the same size. An angle as
    // small as 0.004 must not make the canvas grow.
    const struct {
        double dDegrees;
        CSize expected;
    } cases[] = {
        {90, {20, 40}},  {-90, {20, 40}},   {270, {20, 40}}, {180, {40, 20}},
        {450, {20, 40}}, {0.004, {40, 20}}, {360, {40, 20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dDegrees);
        HIMAGE turned = image();
        ASSERT_EQ(Rotate(&turned, c.dDegrees, kFill), 1);
        EXPECT_EQ(SizeOf(turned), c.expected);
        DeleteImage(turned);
    }

    // A quarter turn counter-clockwise brings the top right corner to the top left.
    HIMAGE quarter = image();
    ASSERT_EQ(Rotate(&quarter, 90.0, kFill), 1);
    EXPECT_EQ(ImagePixel(quarter, 0, 0), kCorner);
    DeleteImage(quarter);

    HIMAGE oblique = image();
    // At 45 degrees the box around the picture is about (40 + 20) x 0.707 = 42.4 wide, hence only
    // a lower bound on the width. Its corners lie outside the turned picture and show the fill.
    ASSERT_EQ(Rotate(&oblique, 45.0, kFill), 1);
    EXPECT_GT(GetWidth(oblique), 40);
    EXPECT_EQ(ImagePixel(oblique, 0, 0), kFill);
    DeleteImage(oblique);

    // An angle without a value turns nothing.
    HIMAGE kept = image();
    HIMAGE before = kept;
    EXPECT_EQ(Rotate(&kept, std::numeric_limits<double>::quiet_NaN(), kFill), 0);
    EXPECT_EQ(Rotate(&kept, std::numeric_limits<double>::infinity(), kFill), 0);
    EXPECT_EQ(kept, before);
    DeleteImage(kept);
}

TEST(CalculateProportionallyRect, FitsWithASinglePrecisionFactor) {
    // The larger of the two ratios, kept as a float, divides both sides and the fractions are cut
    // off. 640 / 6.400000095 is just under 100 and gives 99, while 480 gives 74. An exact factor
    // loses nothing: 300 x 200 by 3 gives 100 x 66. A thin picture can end with a side of 0, as 1
    // / 10 does. Unlike Rasterize, it enlarges: 50 x 20 has the factor 0.5.
    const struct {
        CSize size;
        int nMaxWidth, nMaxHeight;
        CSize expected;
    } cases[] = {
        {{640, 480}, 100, 100, {99, 74}}, // 6.4 held as 6.400000095...
        {{10, 10}, 100, 50, {49, 49}},    // 0.2 held as 0.200000003...
        {{50, 20}, 100, 100, {100, 40}},  // enlarges
        {{300, 200}, 100, 100, {100, 66}}, {{100, 100}, 100, 100, {100, 100}},
        {{480, 640}, 100, 100, {74, 99}},  {{1, 1000}, 100, 100, {0, 100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.nWidth << "x" << c.size.nHeight);
        // The call writes its result over the values it reads, so it works on a copy and the table
        // stays constant.
        CSize size = c.size;
        EXPECT_EQ(
            CalculateProportionallyRect(&size.nWidth, &size.nHeight, c.nMaxWidth, c.nMaxHeight),
            TRUE);
        EXPECT_EQ(size, c.expected);
    }
}

TEST(CalculateProportionallyRect, RefusesWhatHasNoAnswerAndLeavesTheValues) {
    int width = 0, height = 0; // a factor of 0 divides 0 by 0
    EXPECT_EQ(CalculateProportionallyRect(&width, &height, 100, 100), FALSE);
    EXPECT_EQ(width, 0);
    // A value other than 0 would show a write made before the null pointer was noticed.
    width = 5;
    EXPECT_EQ(CalculateProportionallyRect(&width, nullptr, 100, 100), FALSE);
    EXPECT_EQ(CalculateProportionallyRect(nullptr, &height, 100, 100), FALSE);
    EXPECT_EQ(width, 5);
}

} // namespace
