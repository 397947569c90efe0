// SPDX-License-Identifier: GPL-3.0-or-later
// The kit decodes only what it must: nothing at open, a reduced decode for a small drawing
// (kept for the next one), full pixels when asked for, and again after they were released.
#include "rastella/kit/kit.h"
#include "rastella/kit/kit_image.h"
#include "rastella/kit/kit_image_object.h"
#include "tests/platform/test_canvas.h"
#include "tests/support/test_data.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace {
// One entry per Decode call, holding the arguments as asked rather than the size returned. The
// defaulted equality lets a test compare the whole list with a literal, so an extra, missing or
// reordered decode fails it just as a wrong size does.
struct CDecodeCall {
    int nPage, nMinWidth, nMinHeight;
    bool operator==(const CDecodeCall&) const = default;
};

// Pages of size (width >> page) x (height >> page); a reducible reader decodes at the smallest
// quarter, half or full size that covers what was asked, as a JPEG reader would.
class CCountingReader : public ICodecReader {
  public:
    CCountingReader(std::vector<CDecodeCall>& calls, int width, int height, int pages,
                    bool reducible, bool vector = false)
        : m_calls(calls), m_nWidth(width), m_nHeight(height), m_nPages(pages),
          m_bReducible(reducible), m_bVector(vector) {}

    bool ReadHeader(CImageHeader& header) override {
        header = CImageHeader{m_nWidth, m_nHeight, 24, 0, m_nPages, m_bVector};
        return true;
    }

    // The call is recorded before the failure check, so failed attempts count too. Zero minimums
    // ask a raster page for its full size.
    std::unique_ptr<CDibSection> Decode(int page, int minWidth, int minHeight) override {
        m_calls.push_back({page, minWidth, minHeight});
        if (m_bFail)
            return nullptr;
        int width = m_nWidth >> page, height = m_nHeight >> page;
        // A vector page has no pixel size of its own here: it comes out exactly as large as asked,
        // so the caller must pass real dimensions.
        if (m_bVector) {
            width = minWidth;
            height = minHeight;
        } else if (m_bReducible && minWidth > 0) {
            // Tries the quarter, then the half, and keeps full size if neither covers both sides.
            // For 800x600, asking 200x150 gives the quarter; asking 300x200 rejects it (200 < 300)
            // and gives 400x300.
            for (int shift = 2; shift > 0; --shift)
                if ((width >> shift) >= minWidth && (height >> shift) >= minHeight) {
                    width >>= shift;
                    height >>= shift;
                    break;
                }
        }
        // One flat colour, so a pixel check holds whatever scale was decoded.
        return MakePicture(width, height, [](int, int) { return RGB(10, 20, 30); });
    }

    bool m_bFail = false;

  private:
    // A reference, because the reader is moved into the image and out of the test's reach. The
    // vector must outlive the image.
    std::vector<CDecodeCall>& m_calls;
    int m_nWidth, m_nHeight, m_nPages;
    bool m_bReducible, m_bVector;
};

// The header is read while the reader is still held here; afterwards the image owns the reader.
// The caller must end the image with ImgClose.
HIMAGE MakeImage(std::unique_ptr<CCountingReader> reader) {
    CImageHeader header;
    reader->ReadHeader(header);
    return new CKitImage(std::move(reader), header);
}

bool Draw(HIMAGE image, CTestCanvas& canvas, int width, int height) {
    const RECT rect{0, 0, width, height};
    return ImgDrawImage(image, canvas.Dc(), &rect, nullptr) != 0;
}

TEST(KitLazy, SmallDrawingsUseAReducedDecodeKeptForTheNext) {
    std::vector<CDecodeCall> calls;
    HIMAGE image = MakeImage(std::make_unique<CCountingReader>(calls, 800, 600, 1, true));
    // Starts non-zero so that the zero expected below proves ImgGetInfo wrote it.
    DWORD flags = 1;
    const BITMAPINFOHEADER* info = ImgGetInfo(image, &flags);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->biWidth, 800);
    EXPECT_EQ(flags, 0u);
    EXPECT_TRUE(calls.empty()); // opening and describing decode nothing

    CTestCanvas canvas(400, 300);
    ASSERT_TRUE(Draw(image, canvas, 100, 75));
    ASSERT_TRUE(Draw(image, canvas, 100, 75));
    ASSERT_TRUE(Draw(image, canvas, 60, 40)); // the quarter-size decode still covers it
    // Raster pictures are decoded at twice the size drawn, for the area averaging.
    EXPECT_EQ(calls, (std::vector<CDecodeCall>{{0, 200, 150}}));
    EXPECT_EQ(canvas.Pixel(50, 30), RGB(10, 20, 30));

    // Twice 150x100 is 300x200, more than the 200x150 kept so far, so the reader is asked again.
    ASSERT_TRUE(Draw(image, canvas, 150, 100)); // needs the half size
    EXPECT_EQ(calls.back(), (CDecodeCall{0, 300, 200}));

    ASSERT_EQ(ImgLoad(image, 0), 1);
    EXPECT_EQ(calls.back(), (CDecodeCall{0, 0, 0}));
    // Later checks count from here, so they don't depend on how many decodes came before.
    const std::size_t loaded = calls.size();
    ASSERT_TRUE(Draw(image, canvas, 100, 75)); // full pixels in memory serve every size
    EXPECT_EQ(calls.size(), loaded);

    ASSERT_EQ(ImgUnload(image, 1, 1, 1), 1);
    ASSERT_TRUE(Draw(image, canvas, 100, 75));
    // Exactly one more decode: neither the full pixels nor the earlier 400x300 reduction, which
    // would have covered this draw, is still in use.
    EXPECT_EQ(calls.size(), loaded + 1);
    ImgClose(image);
}

TEST(KitLazy, PagesAreDescribedByDecodingThemAndTheFirstComesBackFromTheHeader) {
    std::vector<CDecodeCall> calls;
    HIMAGE image = MakeImage(std::make_unique<CCountingReader>(calls, 64, 32, 3, false));
    int count = 0, page = -1;
    ASSERT_EQ(ImgPageCount(image, &count), 1);
    EXPECT_EQ(count, 3);
    // Pages count from zero, so with three of them 3 is already out of range. The valid switch to
    // page 2 that follows decodes nothing by itself.
    EXPECT_EQ(ImgSetPage(image, 3), 0);
    EXPECT_EQ(ImgSetPage(image, -1), 0);
    ASSERT_EQ(ImgSetPage(image, 2), 1);
    ASSERT_EQ(ImgGetPage(image, &page), 1);
    EXPECT_EQ(page, 2);
    EXPECT_TRUE(calls.empty());
    // The header describes the first page only, so page 2 must be decoded to learn its width: 64
    // >> 2 is 16.
    EXPECT_EQ(ImgGetInfo(image, nullptr)->biWidth, 16);
    EXPECT_EQ(calls, (std::vector<CDecodeCall>{{2, 0, 0}}));
    ASSERT_EQ(ImgSetPage(image, 0), 1);
    EXPECT_EQ(ImgGetInfo(image, nullptr)->biWidth, 64);
    EXPECT_EQ(calls.size(), 1u);
    ImgClose(image);
}

TEST(KitLazy, VectorImagesRenderAtTheSizeDrawn) {
    std::vector<CDecodeCall> calls;
    HIMAGE image = MakeImage(std::make_unique<CCountingReader>(calls, 90, 60, 1, false, true));
    DWORD flags = 0;
    ImgGetInfo(image, &flags);
    EXPECT_EQ(flags, IMG_FLAG_VECTOR);
    // No single set of pixels stands for a vector image. The exact call list checked below also
    // shows that this request decoded nothing.
    EXPECT_EQ(KitImagePixels(image), nullptr);
    CTestCanvas canvas(50, 50);
    ASSERT_TRUE(Draw(image, canvas, 40, 30));
    ASSERT_TRUE(Draw(image, canvas, 40, 30));
    // The size is not doubled as it is for raster pictures, and the second draw reuses the first
    // rendering.
    EXPECT_EQ(calls, (std::vector<CDecodeCall>{{0, 40, 30}}));
    // Zero for both sides means the size in the header, 90x60. The bitmap belongs to the caller
    // and is deleted separately from the image.
    HBITMAP copy = ImgGetDIB(image, 0, 0);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Width(), 90);
    EXPECT_EQ(calls.back(), (CDecodeCall{0, 90, 60}));
    DeleteObject(copy);
    ImgClose(image);
}

TEST(KitLazy, PixelsThatCannotBeDecodedFailEveryUse) {
    std::vector<CDecodeCall> calls;
    auto reader = std::make_unique<CCountingReader>(calls, 20, 20, 1, false);
    // Must be set before the reader is moved away. ReadHeader still succeeds, so the image opens
    // and only its pixels fail.
    reader->m_bFail = true;
    HIMAGE image = MakeImage(std::move(reader));
    CTestCanvas canvas(10, 10);
    EXPECT_FALSE(Draw(image, canvas, 10, 10));
    EXPECT_EQ(ImgGetDIB(image, 0, 0), nullptr);
    EXPECT_EQ(ImgLoad(image, 0), 0);
    EXPECT_EQ(KitImagePixels(image), nullptr);
    EXPECT_EQ(canvas.Pixel(5, 5), RGB(1, 2, 3));
    ImgClose(image);
}

struct CScaleCase {
    const char* pszPath;
    int nWidth, nHeight; // drawn at
    int nDecodedWidth, nDecodedHeight;
};

class JpegScale : public testing::TestWithParam<CScaleCase> {};

// The smallest eighth that still covers the rectangle, counted on the upright picture.
TEST_P(JpegScale, DecodesAtTheSmallestCoveringScale) {
    const CScaleCase& c = GetParam();
    HIMAGE image = ImgOpenSolo(TestDataPath(c.pszPath).c_str(), nullptr);
    ASSERT_NE(image, nullptr);
    // The size is taken as given, without the doubling that drawing adds: 721 wide yields 1440,
    // two eighths of 5760. The image is closed only after the pixels have been checked.
    const CDibSection* pixels = image->PixelsFor(c.nWidth, c.nHeight);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixels->Width(), c.nDecodedWidth);
    EXPECT_EQ(pixels->Height(), c.nDecodedHeight);
    ImgClose(image);
}

// The first picture is 5760x3840, so an eighth is 720x480. One pixel more than 720 needs two
// eighths even though the height fits, and 5000x3000 needs seven. Portrait_6 is covered by 150x225
// only when upright; on its side, 150 rows would not reach 200. The last picture is smaller than
// asked and stays at full size, never enlarged.
INSTANTIATE_TEST_SUITE_P(
    Kit, JpegScale,
    testing::Values(CScaleCase{"photos-large/Issue 266.jpg", 100, 75, 720, 480},
                    CScaleCase{"photos-large/Issue 266.jpg", 721, 75, 1440, 960},
                    CScaleCase{"photos-large/Issue 266.jpg", 5000, 3000, 5040, 3360},
                    CScaleCase{"jpeg-exif/orientation/Portrait_6.jpg", 100, 200, 150, 225},
                    CScaleCase{"jpeg-exif/encodings/pillow/hopper.jpg", 200, 200, 128, 128}),
    [](const testing::TestParamInfo<CScaleCase>& info) { return std::to_string(info.index); });

TEST(JpegScale, ReducedDecodeDrawsLikeTheFullPixels) {
    const std::string path = TestDataPath("photos-large/Issue 266.jpg");
    HIMAGE reduced = ImgOpenSolo(path.c_str(), nullptr);
    HIMAGE full = ImgOpenSolo(path.c_str(), nullptr);
    // Only this image has all its pixels loaded, so the two draws scale from different sources.
    // They may differ slightly, hence a mean difference instead of equality.
    ASSERT_EQ(ImgLoad(full, 0), 1);
    CTestCanvas a(150, 100), b(150, 100);
    ASSERT_TRUE(Draw(reduced, a, 150, 100));
    ASSERT_TRUE(Draw(full, b, 150, 100));
    EXPECT_LT(MeanDifference(a.Surface(), b.Surface()), 1.5);
    ImgClose(reduced);
    ImgClose(full);
}
} // namespace

namespace {

TEST(KitLazy, TheNextOpeningOfAFileDrawsFromTheLastReducedDecode) {
    std::vector<CDecodeCall> calls;
    HIMAGE first = MakeImage(std::make_unique<CCountingReader>(calls, 800, 600, 1, true));
    // The key ties the decode kept after closing to a later image with the same key. This draw
    // decodes 400x300, enough for the 200x150 the second image needs.
    first->SetDecodeKey("picture");
    CTestCanvas canvas(400, 300);
    ASSERT_TRUE(Draw(first, canvas, 150, 100));
    ImgClose(first);

    HIMAGE second = MakeImage(std::make_unique<CCountingReader>(calls, 800, 600, 1, true));
    second->SetDecodeKey("picture");
    ASSERT_TRUE(Draw(second, canvas, 100, 75));
    EXPECT_EQ(calls.size(), 1u) << "the thumbnail-sized draw reuses the larger decode";
    ImgClose(second);

    // An entry serves one image only, and never another file.
    HIMAGE third = MakeImage(std::make_unique<CCountingReader>(calls, 800, 600, 1, true));
    third->SetDecodeKey("picture");
    ASSERT_TRUE(Draw(third, canvas, 100, 75));
    // The second image used up the entry and closing it did not put it back, so the third must
    // decode for itself.
    EXPECT_EQ(calls.size(), 2u);
    ImgClose(third);
    HIMAGE other = MakeImage(std::make_unique<CCountingReader>(calls, 800, 600, 1, true));
    other->SetDecodeKey("another picture");
    // This needs just 100x80, which the third image's 200x150 would cover; the different key alone
    // forces the decode.
    ASSERT_TRUE(Draw(other, canvas, 50, 40));
    EXPECT_EQ(calls.size(), 3u);
    ImgClose(other);
}

TEST(KitLazy, ATwentyFourBitCopyIsMadeWithoutDecodingAndMatchesThePalette) {
    HIMAGE image = ImgOpenSolo(TestDataPath("pngsuite/basn3p08.png").c_str(), nullptr);
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(ImgGetInfo(image, nullptr)->biBitCount, 8);
    const CDibSection* indexed = KitImagePixels(image);
    ASSERT_NE(indexed, nullptr);
    // Copied by value, since the source image is converted and closed before the comparison.
    const RGBQUAD expected = indexed->palette[indexed->Row(5)[7]];

    HIMAGE copy = KitImageTakeAs24Bit(image);
    ASSERT_NE(copy, nullptr);
    // Closing the source first shows that the copy holds its pixels independently.
    ImgClose(image);
    const BITMAPINFOHEADER* info = ImgGetInfo(copy, nullptr);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->biBitCount, 24);
    EXPECT_EQ(info->biClrUsed, 0u);
    EXPECT_EQ(ImgGetPalette(copy), nullptr);
    const CDibSection* pixels = KitImagePixels(copy);
    ASSERT_NE(pixels, nullptr);
    ASSERT_EQ(pixels->BitsPerPixel(), 24);
    // Three bytes per pixel, stored blue, green, red, so column 7 starts at byte 21 and the
    // indexes are reversed for RGB.
    const std::uint8_t* bgr = pixels->Row(5) + 7 * 3;
    EXPECT_EQ(RGB(bgr[2], bgr[1], bgr[0]),
              RGB(expected.rgbRed, expected.rgbGreen, expected.rgbBlue));
    ImgClose(copy);

    // A picture that is not decoded yet stays so: the copy decodes on demand.
    std::vector<CDecodeCall> calls;
    HIMAGE lazy = MakeImage(std::make_unique<CCountingReader>(calls, 80, 60, 1, true));
    HIMAGE lazyCopy = KitImageTakeAs24Bit(lazy);
    ImgClose(lazy);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(ImgGetInfo(lazyCopy, nullptr)->biWidth, 80);
    ImgClose(lazyCopy);
}

} // namespace
