// SPDX-License-Identifier: GPL-3.0-or-later
#include "rastella/kit/encode/image_file_writer.h"
#include "tests/kit_encode/encode_test_support.h"

#include <gtest/gtest.h>

namespace {

// Writes TIFF files through WriteImageFile and examines them in two ways: tiffinfo's text shows
// which tags and compression were stored, and ReadBack shows the decoded pixels. Both are needed,
// since a correct tag can sit on wrong data and correct pixels can hide an ignored option. The
// append test builds one file in several calls, so their order fixes the page numbers.
constexpr RGBQUAD kBlack{0, 0, 0, 0};
constexpr RGBQUAD kWhite{255, 255, 255, 0};
// RGBQUAD lists blue first, so red has its 255 in third place.
constexpr RGBQUAD kRed{0, 0, 255, 0};
constexpr RGBQUAD kBlue{255, 0, 0, 0};

// A named function for EXPECT_PRED2, which prints both strings when the check fails.
bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(TiffWriter, CompressesAsAskedAndKeepsColourWhereFaxCannot) {
    // The fax schemes hold black and white only. A red and blue palette, 8 bits or 24 bits
    // therefore fall back to LZW, which is also the default. COMPRESS = OFF overrides any named
    // scheme.
    struct CCase {
        const char* szOptions;
        RGBQUAD zero, one; // palette of a one-bit picture
        int nBits;
        const char* szScheme; // as tiffinfo names it
    } const cases[] = {
        {"TIFF_COMPRESS = LZW\r", kBlack, kWhite, 1, "Compression Scheme: LZW"},
        {"TIFF_COMPRESS = PACKBITS\r", kBlack, kWhite, 1, "Compression Scheme: PackBits"},
        {"TIFF_COMPRESS = MODCCITT\r", kBlack, kWhite, 1, "Compression Scheme: CCITT RLE"},
        {"TIFF_COMPRESS = GROUP3\r", kWhite, kBlack, 1, "Compression Scheme: CCITT Group 3"},
        {"TIFF_COMPRESS = GROUP4\r", kBlack, kWhite, 1, "Compression Scheme: CCITT Group 4"},
        {"TIFF_COMPRESS = GROUP4\r", kRed, kBlue, 1, "Compression Scheme: LZW"},
        {"TIFF_COMPRESS = GROUP3\r", kBlack, kWhite, 8, "Compression Scheme: LZW"},
        {"TIFF_COMPRESS = MODCCITT\r", kBlack, kWhite, 24, "Compression Scheme: LZW"},
        {"TIFF_COMPRESS = PACKBITS\r", kBlack, kWhite, 24, "Compression Scheme: PackBits"},
        {"COMPRESS = OFF\rTIFF_COMPRESS = LZW\r", kBlack, kWhite, 24, "Compression Scheme: None"},
        {"COMPRESS = OFF\rTIFF_COMPRESS = GROUP4\r", kBlack, kWhite, 1, "Compression Scheme: None"},
        {"", kBlack, kWhite, 4, "Compression Scheme: LZW"},
    };
    CScratchFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.szOptions) + std::to_string(c.nBits));
        // At one bit, a row of 29 pixels ends inside its fourth byte, so padding is tested as
        // well.
        const auto picture = MakePicture(29, 17, c.nBits, c.zero, c.one);
        const std::string path = folder.Path("a.tif");
        ASSERT_TRUE(WriteImageFile(path, *picture, COptionBlock(c.szOptions)));
        EXPECT_PRED2(Contains, TiffInfo(path), c.szScheme);
        EXPECT_EQ(ReadBack(path)["rgb0"], RgbHex(*picture));
    }
}

TEST(TiffWriter, WritesCmykAsSeparatedInks) {
    auto picture = CreateDibSection(4, 1, 24);
    // Four pixels, blue first; the last one is red 128, green 64, blue 0.
    const std::uint8_t bgr[] = {255, 255, 255, 0, 0, 0, 0, 0, 255, 0, 64, 128};
    std::copy(std::begin(bgr), std::end(bgr), picture->Row(0));
    CScratchFolder folder;
    const std::string path = folder.Path("a.tif");
    ASSERT_TRUE(WriteImageFile(path, *picture, COptionBlock("TIFF_COLORMODEL = CMYK\r")));
    EXPECT_PRED2(Contains, TiffInfo(path), "Photometric Interpretation: separated");
    auto found = ReadBack(path);
    EXPECT_EQ(found["mode"], "CMYK");
    // white, black, red, and (128, 64, 0): ink in C, M, Y, K order
    EXPECT_EQ(found["raw0"], "00000000"
                             "000000ff"
                             "00ffff00"
                             "0080ff7f");
}

TEST(TiffWriter, FillOrderReversesOnlyOneBitSamples) {
    CScratchFolder folder;
    // A null order means that the reversed order must not be reported, even though the option asks
    // for it.
    for (const auto& [bits, order] : {std::pair{1, "FillOrder: lsb-to-msb"}, {24, nullptr}}) {
        const auto picture = MakePicture(21, 9, bits);
        const std::string path = folder.Path("a.tif");
        ASSERT_TRUE(WriteImageFile(path, *picture, COptionBlock("TIFF_FILLORDER = 2\r")));
        const std::string info = TiffInfo(path);
        if (order) {
            EXPECT_PRED2(Contains, info, order);
        } else {
            EXPECT_FALSE(Contains(info, "lsb-to-msb"));
        }
        // The reader undoes the reversal named by the tag, so a tag without reversed bits would
        // give wrong pixels.
        EXPECT_EQ(ReadBack(path)["rgb0"], RgbHex(*picture)) << bits;
    }
}

TEST(TiffWriter, WritesArtistAndCopyrightWhenGiven) {
    CScratchFolder folder;
    const std::string path = folder.Path("a.tif");
    ASSERT_TRUE(
        WriteImageFile(path, *MakePicture(8, 8, 24),
                       COptionBlock("TIFF_ARTIST = Ann Example\rTIFF_COPYRIGHT = (c) 2024 Ann\r")));
    const std::string info = TiffInfo(path);
    EXPECT_PRED2(Contains, info, "Artist: Ann Example");
    EXPECT_PRED2(Contains, info, "Copyright: (c) 2024 Ann");

    // An empty value writes no tag, and replacing the file leaves nothing of the earlier artist.
    ASSERT_TRUE(WriteImageFile(path, *MakePicture(8, 8, 24), COptionBlock("TIFF_ARTIST = \r")));
    EXPECT_FALSE(Contains(TiffInfo(path), "Artist"));
}

TEST(TiffWriter, AppendAddsAPageAndKeepsTheOthers) {
    CScratchFolder folder;
    const std::string path = folder.Path("pages.tif");
    const auto first = MakePicture(30, 20, 24);
    const auto second = MakePicture(12, 9, 8);
    const auto third = MakePicture(16, 16, 1);
    // A missing file is simply created.
    ASSERT_TRUE(WriteImageFile(path, *first, COptionBlock("APPEND = ON\r")));
    ASSERT_TRUE(
        WriteImageFile(path, *second, COptionBlock("APPEND = ON\rTIFF_COMPRESS = PACKBITS\r")));
    // OVERWRITE = OFF does not block an append, because the existing pages are kept.
    ASSERT_TRUE(WriteImageFile(
        path, *third, COptionBlock("OVERWRITE = OFF\rAPPEND = ON\rTIFF_COMPRESS = GROUP4\r")));
    auto found = ReadBack(path);
    EXPECT_EQ(found["frames"], "3");
    EXPECT_EQ(found["rgb0"], RgbHex(*first));
    EXPECT_EQ(found["rgb1"], RgbHex(*second));
    EXPECT_EQ(found["rgb2"], RgbHex(*third));
    const std::string info = TiffInfo(path);
    // PackBits belongs to the second page; finding it after the third write shows that pages keep
    // their own compression.
    EXPECT_PRED2(Contains, info, "PackBits");
    EXPECT_PRED2(Contains, info, "CCITT Group 4");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"pages.tif"});

    // Without APPEND the file is replaced by a single page.
    ASSERT_TRUE(WriteImageFile(path, *second, COptionBlock("APPEND = OFF\r")));
    EXPECT_EQ(ReadBack(path)["frames"], "1");
}

} // namespace
