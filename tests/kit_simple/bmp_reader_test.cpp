// SPDX-License-Identifier: GPL-3.0-or-later
#include "rastella/kit/codec_reader.h"
#include "tests/kit_simple/test_support.h"

#include <gtest/gtest.h>

namespace {
// These tests decode BMP files through OpenBmpReader and check the outcome at three stages:
// whether the file opens, whether its header is accepted and whether pixels come out. Corpus files
// cover size, depth, palette, orientation, colour masks, alpha and damaged input, partly by
// comparing different encodings of one picture with each other. MakeBmp builds tiny files in
// memory for run-length codes whose result can be worked out by hand. Bmp keeps just the pixels,
// which are null when decoding fails, so its callers assert the pointer before using it.
struct CCorpusCase {
    const char* path;
    int width, height, fileBits, colours, pixelBits;
};

// The last three columns are the file's own depth, its palette count and the depth after decoding.
// The two depths differ where a file depth has no direct counterpart: 2 bits become 4, while 16
// and 32 bits become 24. Direct colour counts 0 colours even when the file carries a palette.
const CCorpusCase g_bmpCases[] = {
    {"bmpsuite/g/pal1.bmp", 127, 64, 1, 2, 1},
    {"bmpsuite/g/pal1bg.bmp", 127, 64, 1, 2, 1},
    {"bmpsuite/g/pal4.bmp", 127, 64, 4, 12, 4},
    {"bmpsuite/g/pal4rle.bmp", 127, 64, 4, 12, 4},
    {"bmpsuite/g/pal8.bmp", 127, 64, 8, 252, 8},
    {"bmpsuite/g/pal8-0.bmp", 127, 64, 8, 256, 8},
    {"bmpsuite/g/pal8nonsquare.bmp", 127, 32, 8, 252, 8},
    {"bmpsuite/g/pal8os2.bmp", 127, 64, 8, 256, 8},
    {"bmpsuite/g/pal8rle.bmp", 127, 64, 8, 252, 8},
    {"bmpsuite/g/pal8topdown.bmp", 127, 64, 8, 252, 8},
    {"bmpsuite/g/pal8v5.bmp", 127, 64, 8, 252, 8},
    {"bmpsuite/g/pal8w124.bmp", 124, 61, 8, 252, 8},
    {"bmpsuite/g/pal8w125.bmp", 125, 62, 8, 252, 8},
    {"bmpsuite/g/pal8w126.bmp", 126, 63, 8, 252, 8},
    {"bmpsuite/g/rgb16.bmp", 127, 64, 16, 0, 24},
    {"bmpsuite/g/rgb16-565pal.bmp", 127, 64, 16, 0, 24},
    {"bmpsuite/g/rgb24.bmp", 127, 64, 24, 0, 24},
    {"bmpsuite/g/rgb24pal.bmp", 127, 64, 24, 0, 24},
    {"bmpsuite/g/rgb32.bmp", 127, 64, 32, 0, 24},
    {"bmpsuite/g/rgb32bf.bmp", 127, 64, 32, 0, 24},
    {"bmpsuite/q/pal1p1.bmp", 127, 64, 1, 1, 1},
    {"bmpsuite/q/pal2color.bmp", 127, 64, 2, 4, 4},
    {"bmpsuite/q/pal8os2sp.bmp", 127, 64, 8, 252, 8},
    {"bmpsuite/q/pal8os2v2-16.bmp", 127, 64, 8, 256, 8},
    {"bmpsuite/q/pal8oversizepal.bmp", 127, 64, 8, 256, 8},
    {"bmpsuite/q/pal4rlecut.bmp", 127, 64, 4, 13, 4},
    {"bmpsuite/q/rgb24rle24.bmp", 127, 64, 24, 0, 24},
    {"bmpsuite/q/rgba16-4444.bmp", 127, 64, 16, 0, 24},
    {"bmpsuite/q/rgba32abf.bmp", 127, 64, 32, 0, 24},
    {"bmpsuite/q/rgba32h56.bmp", 127, 64, 32, 0, 24},
};

std::unique_ptr<CDibSection> Bmp(const std::string& relative) {
    return DecodeFile(OpenBmpReader, TestDataPath(relative)).pixels;
}

// A BMP with a 40-byte info header, a palette of four colours (red, green, blue, white)
// and the given pixel data.
std::vector<std::uint8_t> MakeBmp(int width, int height, int bits, std::uint32_t compression,
                                  const std::vector<std::uint8_t>& pixels) {
    // File header, info header and four palette entries of 4 bytes: 14 + 40 + 16 = 70, where the
    // pixel data starts. The file size written below is this plus the data, so 8 bytes of data
    // give 78.
    const std::uint32_t offset = 14 + 40 + 4 * 4;
    std::vector<std::uint8_t> bytes = {'B', 'M'};
    PutU32(bytes, offset + static_cast<std::uint32_t>(pixels.size()));
    PutU32(bytes, 0);
    PutU32(bytes, offset);
    PutU32(bytes, 40);
    PutU32(bytes, static_cast<std::uint32_t>(width));
    // A positive height means the rows are stored bottom first, so the first coded row is the
    // lowest one.
    PutU32(bytes, static_cast<std::uint32_t>(height));
    PutU16(bytes, 1);
    PutU16(bytes, static_cast<unsigned>(bits));
    // 0 is uncompressed, 1 is 8-bit run-length coding and 2 is the 4-bit kind.
    PutU32(bytes, compression);
    PutU32(bytes, static_cast<std::uint32_t>(pixels.size()));
    PutU32(bytes, 0);
    PutU32(bytes, 0);
    // The number of palette entries in use. It must match the four written below, because a 0 here
    // would stand for a full palette and shift the expected start of the pixels.
    PutU32(bytes, 4);
    PutU32(bytes, 0);
    for (std::uint32_t xrgb : {0xFF0000u, 0x00FF00u, 0x0000FFu, 0xFFFFFFu})
        PutU32(bytes, xrgb); // stored blue, green, red, unused
    bytes.insert(bytes.end(), pixels.begin(), pixels.end());
    return bytes;
}

// These follow the palette order of MakeBmp: index 0 is red, 1 green, 2 blue and 3 white.
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);
} // namespace

TEST(BmpReader, CorpusFilesHaveTheirSizeDepthAndPalette) {
    for (const CCorpusCase& c : g_bmpCases) {
        SCOPED_TRACE(c.path);
        const CDecoded decoded = DecodeFile(OpenBmpReader, TestDataPath(c.path));
        ASSERT_TRUE(decoded.bHeader);
        EXPECT_EQ(decoded.header.nWidth, c.width);
        EXPECT_EQ(decoded.header.nHeight, c.height);
        EXPECT_EQ(decoded.header.nBitsPerPixel, c.fileBits);
        EXPECT_EQ(decoded.header.nColorsUsed, c.colours);
        EXPECT_EQ(decoded.header.nPages, 1);
        EXPECT_FALSE(decoded.header.bVector);
        ASSERT_TRUE(decoded.pixels);
        EXPECT_EQ(decoded.pixels->Width(), c.width);
        EXPECT_EQ(decoded.pixels->Height(), c.height);
        EXPECT_EQ(decoded.pixels->BitsPerPixel(), c.pixelBits);
        if (c.pixelBits <= 8) {
            // The decoded palette is filled up to the full size for its depth, whatever the file
            // declares: pal4.bmp uses 12 colours but yields 1 << 4 = 16 entries. Code that indexes
            // it by pixel value therefore stays in range.
            EXPECT_EQ(decoded.pixels->palette.size(), 1u << c.pixelBits);
        }
    }
}

// The suite draws one picture in every encoding; encodings of the same colours must agree.
TEST(BmpReader, EveryEncodingShowsTheSamePicture) {
    // Each group has a reference and the files that must match it. The 16-bit files have
    // references of their own, since fewer bits per channel round the colours differently from the
    // 24-bit picture.
    const std::vector<std::pair<const char*, std::vector<const char*>>> groups = {
        {"g/rgb24.bmp",
         {"g/rgb24pal.bmp", "g/rgb32.bmp", "g/rgb32bf.bmp", "g/rgb32bfdef.bmp",
          "q/rgb24largepal.bmp", "q/rgb24prof.bmp", "q/rgb32-xbgr.bmp", "q/rgb32fakealpha.bmp",
          "q/rgb32h52.bmp"}},
        {"g/pal8.bmp",
         {"g/pal8-0.bmp", "g/pal8os2.bmp", "g/pal8rle.bmp", "g/pal8topdown.bmp", "g/pal8v4.bmp",
          "g/pal8v5.bmp", "q/pal8offs.bmp", "q/pal8os2-hs.bmp", "q/pal8os2sp.bmp",
          "q/pal8os2v2.bmp", "q/pal8os2v2-16.bmp", "q/pal8os2v2-40sz.bmp", "q/pal8oversizepal.bmp",
          "q/rgb24rle24.bmp"}},
        {"g/pal4.bmp", {"g/pal4rle.bmp"}},
        {"g/pal1.bmp", {"g/pal1wb.bmp"}},
        {"g/rgb16.bmp", {"g/rgb16bfdef.bmp", "q/rgb16faketrns.bmp"}},
        {"g/rgb16-565.bmp", {"g/rgb16-565pal.bmp"}},
    };
    for (const auto& [reference, members] : groups) {
        const auto expected = Bmp(std::string("bmpsuite/") + reference);
        ASSERT_TRUE(expected) << reference;
        for (const char* member : members) {
            const auto actual = Bmp(std::string("bmpsuite/") + member);
            ASSERT_TRUE(actual) << member;
            EXPECT_TRUE(SameColours(*expected, *actual)) << member << " differs from " << reference;
        }
    }
}

TEST(BmpReader, PixelsLandUprightWithFullRangeColours) {
    const auto rgb24 = Bmp("bmpsuite/g/rgb24.bmp");
    ASSERT_TRUE(rgb24);
    // The four corners of a 127 x 64 picture are checked, so a flip in either direction would
    // show.
    EXPECT_EQ(PixelAt(*rgb24, 0, 0), kRed);
    EXPECT_EQ(PixelAt(*rgb24, 126, 0), RGB(159, 159, 189));
    EXPECT_EQ(PixelAt(*rgb24, 0, 63), RGB(0, 0, 0));
    EXPECT_EQ(PixelAt(*rgb24, 126, 63), RGB(96, 96, 126));
    // Narrow and unusual masks are scaled, not shifted: white stays white.
    for (const char* path : {"g/rgb16.bmp", "g/rgb16-565.bmp", "q/rgb16-231.bmp",
                             "q/rgb16-3103.bmp", "q/rgb32-111110.bmp", "q/rgb32-7187.bmp"}) {
        const auto dib = Bmp(std::string("bmpsuite/") + path);
        ASSERT_TRUE(dib) << path;
        // White is the telling colour: a 5-bit channel at its maximum 31 would become 248 if
        // shifted left by 3, but scaling gives 255.
        EXPECT_EQ(PixelAt(*dib, 64, 32), kWhite) << path;
    }
}

TEST(BmpReader, AlphaIsComposedOverWhite) {
    for (const char* path : {"q/rgba32-1.bmp", "q/rgba32-2.bmp", "q/rgba32abf.bmp"}) {
        const auto dib = Bmp(std::string("bmpsuite/") + path);
        ASSERT_TRUE(dib) << path;
        // Over white, red at alpha 20 keeps its red at 255, while green and blue become 255 * (255
        // - 20) / 255 = 235.
        EXPECT_EQ(PixelAt(*dib, 27, 33), RGB(255, 235, 235)) << path << ": red at alpha 20";
        EXPECT_EQ(PixelAt(*dib, 27, 21), kWhite) << path << ": fully transparent";
    }
}

TEST(BmpReader, PixelsSkippedByRunLengthCodesKeepTheFirstPaletteColour) {
    for (const char* path : {"q/pal8rletrns.bmp", "q/pal4rletrns.bmp"}) {
        const auto dib = Bmp(std::string("bmpsuite/") + path);
        ASSERT_TRUE(dib) << path;
        // This point is never drawn by the codes, so it shows palette entry 0; the corner below is
        // drawn and proves the rest of the picture still decodes.
        EXPECT_EQ(PixelAt(*dib, 27, 21), RGB(128, 0, 255)) << path;
        EXPECT_EQ(PixelAt(*dib, 0, 0), kRed) << path;
    }
}

TEST(BmpReader, RunLengthFilesNamedRleAreBmps) {
    CScratchFolder folder;
    const std::string path =
        folder.Write("picture.RLE", ReadAll(TestDataPath("bmpsuite/g/pal8rle.bmp")));
    const auto rle = DecodeFile(OpenBmpReader, path).pixels;
    const auto plain = Bmp("bmpsuite/g/pal8.bmp");
    ASSERT_TRUE(rle && plain);
    EXPECT_TRUE(SameColours(*rle, *plain));
}

TEST(BmpReader, RefusesWhatItCannotShow) {
    for (const char* path : {"b/badbitcount.bmp", "b/badheadersize.bmp", "b/badwidth.bmp",
                             "b/reallybig.bmp", "b/shortfile.bmp", "q/rgb24jpeg.bmp",
                             "q/rgb24png.bmp", "q/pal1huffmsb.bmp", "q/rgba64.bmp"}) {
        const CDecoded decoded =
            DecodeFile(OpenBmpReader, TestDataPath(std::string("bmpsuite/") + path));
        // Opening looks only at how the file starts; the refusal comes when the header is read, so
        // callers have to check both steps.
        EXPECT_TRUE(decoded.bOpened) << path << " starts like a BMP";
        EXPECT_FALSE(decoded.bHeader) << path;
    }
    // Another format and a missing file are turned away earlier, with no reader at all.
    EXPECT_FALSE(OpenBmpReader(TestDataPath("tga-pcx/pillow/hopper.dcx")));
    EXPECT_FALSE(OpenBmpReader(TestDataPath("no/such/file.bmp")));
}

TEST(BmpReader, DamagedRunLengthDataStaysInsideThePicture) {
    // Each of these files tries to write outside its rows; what is drawn must stay sane.
    for (const char* path : {"b/badrle.bmp", "b/badrlebis.bmp", "b/badrleter.bmp", "b/badrle4.bmp",
                             "b/badrle4bis.bmp", "b/badrle4ter.bmp"}) {
        // Damage inside run-length data does not void the picture: pixels must still be returned,
        // at the size the header states.
        const auto dib = Bmp(std::string("bmpsuite/") + path);
        ASSERT_TRUE(dib) << path;
        EXPECT_EQ(dib->Width(), 127);
        EXPECT_EQ(dib->Height(), 64);
    }
}

TEST(BmpReader, TruncatedPixelDataIsRefusedUnlessOnlyPaddingIsMissing) {
    CScratchFolder folder;
    std::vector<std::uint8_t> bytes = ReadAll(TestDataPath("bmpsuite/g/rgb24.bmp"));
    // A row holds 127 * 3 = 381 bytes and is padded to 384, so these 3 bytes carry no colour.
    bytes.resize(bytes.size() - 3); // the last row's padding
    const auto padded = DecodeFile(OpenBmpReader, folder.Write("padding.bmp", bytes));
    ASSERT_TRUE(padded.pixels);
    // With rows stored bottom first, the file ends with the top row, so its last pixel is the one
    // nearest to the cut.
    EXPECT_EQ(PixelAt(*padded.pixels, 126, 0), RGB(159, 159, 189));
    // One byte more takes the red value of that pixel. The refusal is expected at the header
    // stage, before any pixels are decoded.
    bytes.resize(bytes.size() - 1);
    EXPECT_FALSE(DecodeFile(OpenBmpReader, folder.Write("short.bmp", bytes)).bHeader);
}

TEST(BmpReader, RunLengthCodes) {
    struct Case {
        const char* name;
        int bits;
        std::uint32_t compression;
        // Pairs of count and value. A count of 0 is an escape: 0 ends the row, 1 ends the picture,
        // 2 moves by the next two bytes, and 3 or more starts that many literal pixels, padded to
        // an even number of bytes.
        std::vector<std::uint8_t> data;
        bool decodes;
        // Pixels that no code reaches stay at index 0, so red in these rows means untouched unless
        // the data draws index 0 itself.
        std::vector<COLORREF> topRow, bottomRow; // 4 x 2 pixels
    };
    // In the first case {6, 1} draws green, four pixels fit and two are dropped; {0, 0} moves up a
    // row, {2, 2} draws two blue pixels and the rest stays red. In the four-bit case {3, 0x12}
    // gives 1, 2, 1, so green, blue, green. The literal run 0x30, 0x20 then gives 3, 0, 2, so
    // white, red, blue, and {1, 0x10} uses the high nibble for one green pixel.
    const Case cases[] = {
        {"a run past the row's end is cut off",
         8,
         1,
         {6, 1, 0, 0, 2, 2, 0, 1},
         true,
         {kBlue, kBlue, kRed, kRed},
         {kGreen, kGreen, kGreen, kGreen}},
        {"a delta skips pixels",
         8,
         1,
         {0, 2, 1, 1, 1, 3, 0, 1},
         true,
         {kRed, kWhite, kRed, kRed},
         {kRed, kRed, kRed, kRed}},
        {"an odd literal run is padded",
         8,
         1,
         {0, 3, 1, 2, 3, 0, 1, 2, 0, 0, 4, 3, 0, 1},
         true,
         {kWhite, kWhite, kWhite, kWhite},
         {kGreen, kBlue, kWhite, kBlue}},
        {"four-bit runs alternate nibbles",
         4,
         2,
         {3, 0x12, 0, 0, 0, 3, 0x30, 0x20, 1, 0x10, 0, 1},
         true,
         {kWhite, kRed, kBlue, kGreen},
         {kGreen, kBlue, kGreen, kRed}},
        {"data that stops in the first row", 8, 1, {2, 1}, false, {}, {}},
        {"a delta past the last row ends the picture",
         8,
         1,
         {4, 1, 0, 2, 0, 9},
         true,
         {kRed, kRed, kRed, kRed},
         {kGreen, kGreen, kGreen, kGreen}},
    };
    CScratchFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto decoded = DecodeFile(
            OpenBmpReader, folder.Write("rle.bmp", MakeBmp(4, 2, c.bits, c.compression, c.data)));
        ASSERT_TRUE(decoded.bHeader);
        // The header is valid in every case, so data that stops early must show up as null pixels.
        // A delta that leaves the picture counts as a proper end instead.
        ASSERT_EQ(decoded.pixels != nullptr, c.decodes);
        if (!c.decodes)
            continue;
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(PixelAt(*decoded.pixels, x, 0), c.topRow[x]) << "top x=" << x;
            EXPECT_EQ(PixelAt(*decoded.pixels, x, 1), c.bottomRow[x]) << "bottom x=" << x;
        }
    }
}
