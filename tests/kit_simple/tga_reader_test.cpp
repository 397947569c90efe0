// SPDX-License-Identifier: GPL-3.0-or-later
#include "rastella/kit/codec_reader.h"
#include "tests/kit_simple/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {
// Tests the TGA reader on corpus files in several storage orders and on small colour-mapped files
// built here. Most checks go through Tga, which yields just the decoded picture, or null if
// opening, header or pixels fail; DecodeFile is used where the header matters too. Colours are
// read with PixelAt, in which row 0 is the top, so a picture stored from another corner must
// already be turned the right way.
std::string Common(const std::string& name) {
    return TestDataPath("tga-pcx/pillow/tga-common/" + name);
}

// The picture is moved out of the temporary result, so it stays valid after the reader is gone.
std::unique_ptr<CDibSection> Tga(const std::string& path) {
    return DecodeFile(OpenTgaReader, path).pixels;
}

// Writes the fixed 18 bytes: 3 leading ones, 5 for the colour map, 8 for origin and size, and 2
// for depth and descriptor. The first byte is 0, so no identification text lies between header and
// data. A mapLength of 0 also declares that there is no colour map.
std::vector<std::uint8_t> MakeTgaHeader(int imageType, int mapFirst, int mapLength, int mapBits,
                                        int width, int height, int pixelBits, int descriptor) {
    std::vector<std::uint8_t> bytes = {0, static_cast<std::uint8_t>(mapLength ? 1 : 0),
                                       static_cast<std::uint8_t>(imageType)};
    PutU16(bytes, static_cast<unsigned>(mapFirst));
    PutU16(bytes, static_cast<unsigned>(mapLength));
    bytes.push_back(static_cast<std::uint8_t>(mapBits));
    PutU16(bytes, 0);
    PutU16(bytes, 0);
    PutU16(bytes, static_cast<unsigned>(width));
    PutU16(bytes, static_cast<unsigned>(height));
    bytes.push_back(static_cast<std::uint8_t>(pixelBits));
    bytes.push_back(static_cast<std::uint8_t>(descriptor));
    return bytes;
}
} // namespace

TEST(TgaReader, CorpusFilesHaveTheirSizeAndDepth) {
    struct Case {
        std::string path;
        int width, height, fileBits, colours, pixelBits;
    };
    // fileBits and pixelBits differ where alpha is stored: grey with alpha has 16 bits and becomes
    // an 8-bit picture with 256 colours, and 32 bits become 24. Grey pictures report 256 colours
    // although the file carries no map.
    const Case cases[] = {
        {Common("200x32_l_bl_raw.tga"), 200, 32, 8, 256, 8},
        {Common("200x32_la_tl_rle.tga"), 200, 32, 16, 256, 8},
        {Common("200x32_p_bl_rle.tga"), 200, 32, 8, 256, 8},
        {Common("200x32_rgb_tl_raw.tga"), 200, 32, 24, 0, 24},
        {Common("200x32_rgba_bl_raw.tga"), 200, 32, 32, 0, 24},
        {Common("1x1_l_tl_rle.tga"), 1, 1, 8, 256, 8},
        {TestDataPath("tga-pcx/pillow/p_16.tga"), 128, 128, 8, 256, 8},
        {TestDataPath("tga-pcx/pillow/rgba16.tga"), 2, 1, 16, 0, 24},
        {TestDataPath("tga-pcx/pillow/tga_id_field.tga"), 100, 100, 24, 0, 24},
        {TestDataPath("tga-pcx/imagemagick/input.tga"), 70, 46, 24, 0, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const CDecoded decoded = DecodeFile(OpenTgaReader, c.path);
        ASSERT_TRUE(decoded.bHeader);
        EXPECT_EQ(decoded.header.nWidth, c.width);
        EXPECT_EQ(decoded.header.nHeight, c.height);
        EXPECT_EQ(decoded.header.nBitsPerPixel, c.fileBits);
        EXPECT_EQ(decoded.header.nColorsUsed, c.colours);
        EXPECT_EQ(decoded.header.nPages, 1);
        ASSERT_TRUE(decoded.pixels);
        EXPECT_EQ(decoded.pixels->Width(), c.width);
        EXPECT_EQ(decoded.pixels->Height(), c.height);
        EXPECT_EQ(decoded.pixels->BitsPerPixel(), c.pixelBits);
    }
}

// Each picture is stored from the top and from the bottom, plain and run-length coded.
TEST(TgaReader, EveryStorageOrderShowsTheSamePicture) {
    for (const char* kind : {"l", "la", "p", "rgb", "rgba"}) {
        const std::string base = std::string("200x32_") + kind;
        // The plain bottom-up file is the reference for the three other variants of the same kind.
        const auto expected = Tga(Common(base + "_bl_raw.tga"));
        ASSERT_TRUE(expected) << base;
        for (const char* variant : {"_bl_rle.tga", "_tl_raw.tga", "_tl_rle.tga"}) {
            const auto actual = Tga(Common(base + variant));
            ASSERT_TRUE(actual) << base << variant;
            EXPECT_TRUE(SameColours(*expected, *actual)) << base << variant;
        }
    }
    const auto origin = Tga(TestDataPath("tga-pcx/pillow/200x32_p_bl_raw_origin.tga"));
    const auto plain = Tga(Common("200x32_p_bl_raw.tga"));
    ASSERT_TRUE(origin && plain);
    EXPECT_TRUE(SameColours(*origin, *plain)) << "the origin fields do not move the picture";
}

TEST(TgaReader, ColoursOrientationAndAlpha) {
    struct Case {
        std::string path;
        int x, y;
        COLORREF colour;
        const char* why;
    };
    // Points away from the centre lines show a mirrored or flipped picture. Alpha is blended with
    // white: at alpha 14 white contributes 255 - 14 = 241, so the expected 242 leaves just 1 for
    // the grey itself.
    const Case cases[] = {
        {Common("200x32_p_tl_raw.tga"), 0, 0, RGB(6, 42, 6), "colour map"},
        {Common("200x32_p_tl_raw.tga"), 100, 16, RGB(194, 70, 46), "colour map"},
        {Common("200x32_rgba_tl_raw.tga"), 65, 0, RGB(239, 144, 47), "alpha 250 over white"},
        {Common("200x32_la_tl_raw.tga"), 103, 1, RGB(242, 242, 242), "grey with alpha 14"},
        {TestDataPath("tga-pcx/pillow/rgb32rle.tga"), 90, 90, RGB(255, 0, 0),
         "from the bottom left; alpha the header does not declare is ignored"},
        {TestDataPath("tga-pcx/pillow/rgb32rle_top_right.tga"), 90, 90, RGB(0, 0, 0),
         "from the top right"},
        {TestDataPath("tga-pcx/pillow/rgb32rle_bottom_right.tga"), 90, 90, RGB(0, 255, 0),
         "from the bottom right"},
        {TestDataPath("tga-pcx/pillow/rgba16.tga"), 0, 0, RGB(255, 255, 255), "alpha bit clear"},
        {TestDataPath("tga-pcx/pillow/rgba16.tga"), 1, 0, RGB(0, 255, 82), "alpha bit set"},
        {TestDataPath("tga-pcx/pillow/cross_scan_line.tga"), 1, 0, RGB(0, 0, 0),
         "runs across rows"},
        {TestDataPath("tga-pcx/pillow/cross_scan_line.tga"), 1, 1, RGB(255, 255, 255),
         "runs across rows"},
    };
    for (const Case& c : cases) {
        const auto dib = Tga(c.path);
        ASSERT_TRUE(dib) << c.path;
        EXPECT_EQ(PixelAt(*dib, c.x, c.y), c.colour) << c.path << ": " << c.why;
    }
}

TEST(TgaReader, OnlyTgaNamesWithSaneHeadersOpen) {
    CScratchFolder folder;
    const auto bytes = ReadAll(Common("200x32_rgb_bl_raw.tga"));
    struct Case {
        const char* name;
        bool opens;
    };
    // The content is the same valid picture each time, so the name alone decides. Case does not
    // matter, .targa counts too, and it is the last extension that must match: a bare tga and
    // e.tga.bak are refused.
    for (const Case& c : {Case{"a.tga", true}, Case{"b.TGA", true}, Case{"c.Targa", true},
                          Case{"d.bin", false}, Case{"tga", false}, Case{"e.tga.bak", false}}) {
        EXPECT_EQ(OpenTgaReader(folder.Write(c.name, bytes)) != nullptr, c.opens) << c.name;
    }
    // A right name is not enough either: the first bytes of a text or a BMP do not form a
    // plausible header.
    const std::string text = "This is a plain text file, not a picture at all.\n";
    EXPECT_FALSE(OpenTgaReader(folder.Write("text.tga", text)));
    EXPECT_FALSE(
        OpenTgaReader(folder.Write("bmp.tga", ReadAll(TestDataPath("bmpsuite/g/rgb24.bmp")))));
    EXPECT_FALSE(OpenTgaReader(TestDataPath("tga-pcx/pillow/p_8.tga"))) << "an 8-bit colour map";
}

TEST(TgaReader, TruncatedPixelsGiveNoPicture) {
    // The header is whole, so reading it succeeds and the missing run data shows up only in
    // decoding.
    const CDecoded coded =
        DecodeFile(OpenTgaReader, TestDataPath("tga-pcx/pillow/cross_scan_line_truncated.tga"));
    EXPECT_TRUE(coded.bHeader);
    EXPECT_FALSE(coded.pixels);
    CScratchFolder folder;
    auto bytes = ReadAll(Common("200x32_rgb_bl_raw.tga"));
    // 18 header bytes and 200 * 32 * 3 = 19200 pixel bytes make a complete picture; 19217 bytes
    // leave it a single byte short.
    bytes.resize(18 + 200 * 32 * 3 - 1);
    EXPECT_FALSE(OpenTgaReader(folder.Write("short.tga", bytes)));
}

TEST(TgaReader, ColourMapsWithAnOffsetOrWideIndices) {
    CScratchFolder folder;
    // Entries 10 and 11 of an 8-bit map; index 3 lies outside it and shows black.
    auto offset = MakeTgaHeader(1, 10, 2, 24, 3, 1, 8, 0x20);
    offset.insert(offset.end(), {0, 0, 255, 255, 0, 0}); // red, blue (stored blue first)
    // Map positions count from the first entry number, 10. Index 10 is thus the first stored
    // colour, red, and 11 the second, blue, while 3 lies before the map.
    offset.insert(offset.end(), {10, 11, 3});
    const auto small = Tga(folder.Write("offset.tga", offset));
    ASSERT_TRUE(small);
    EXPECT_EQ(small->BitsPerPixel(), 8);
    EXPECT_EQ(PixelAt(*small, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(PixelAt(*small, 1, 0), RGB(0, 0, 255));
    EXPECT_EQ(PixelAt(*small, 2, 0), RGB(0, 0, 0));

    // 300 entries need 16-bit indices and become 24 bits.
    auto wide = MakeTgaHeader(1, 0, 300, 24, 3, 1, 16, 0x20);
    // Only the first entry, red, and the last, blue, are not black.
    for (int i = 0; i < 300; ++i)
        wide.insert(wide.end(), {static_cast<std::uint8_t>(i == 299 ? 255 : 0), 0,
                                 static_cast<std::uint8_t>(i == 0 ? 255 : 0)});
    // Index 299 is 0x012B, so dropping the high byte would pick entry 43, which is black instead
    // of blue. Index 400 lies past the 300 entries and must give black without reading beyond the
    // map.
    for (unsigned index : {0u, 299u, 400u})
        PutU16(wide, index);
    const auto large = Tga(folder.Write("wide.tga", wide));
    ASSERT_TRUE(large);
    // An 8-bit picture has room for 256 palette entries, so with 300 the colours are written into
    // the pixels directly.
    EXPECT_EQ(large->BitsPerPixel(), 24);
    EXPECT_EQ(PixelAt(*large, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(PixelAt(*large, 1, 0), RGB(0, 0, 255));
    EXPECT_EQ(PixelAt(*large, 2, 0), RGB(0, 0, 0));
}
