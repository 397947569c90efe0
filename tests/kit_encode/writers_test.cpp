// SPDX-License-Identifier: GPL-3.0-or-later
// Every writer's output, read back by an independent reader.
#include "rastella/kit/encode/image_file_writer.h"
#include "tests/kit_encode/encode_test_support.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <sstream>

namespace {

// These tests write generated pictures in each format and compare what ReadBack reports about the
// file with what was asked for. The round trip covers size, colour mode and pixels for many pairs
// of extension and depth; the later tests look at format details such as BMP depth, PNG filters
// and JPEG tables. Each case reuses one file name per extension inside a scratch folder, so
// writers also have to replace earlier output.
constexpr int kWidth = 37; // odd, so rows carry padding
constexpr int kHeight = 23;

// One pair of file name and source depth. The extension alone picks the format, which is why the
// table mixes spellings and letter case, as in a.TIF and a.JFIF.
struct CRoundTrip {
    const char* szFile;
    int nBits;
    const char* szMode; // as the reader names it; null: not checked
    double dMinPsnr;    // 99 = exact
};

TEST(Writers, WriteWhatTheReaderReadsBack) {
    // Floors follow what a format can hold. PNG, BMP and TIFF must be exact at every depth, GIF
    // only up to 8 bits, since 24-bit colours have to be reduced to a palette. JPEG is always
    // approximate and gets a lower floor, 12, for palette pictures than for direct colour, 30.
    const CRoundTrip cases[] = {
        {"a.png", 1, "P", 99},     {"a.png", 4, "P", 99},     {"a.png", 8, "P", 99},
        {"a.png", 24, "RGB", 99},  {"a.png", 32, "RGB", 99},  {"a.bmp", 1, nullptr, 99},
        {"a.bmp", 4, "P", 99},     {"a.bmp", 8, "P", 99},     {"a.dib", 24, "RGB", 99},
        {"a.bmp", 32, "RGB", 99},  {"a.tif", 1, "1", 99},     {"a.tif", 4, "P", 99},
        {"a.tif", 8, "P", 99},     {"a.tiff", 24, "RGB", 99}, {"a.TIF", 32, "RGB", 99},
        {"a.gif", 1, "P", 99},     {"a.gif", 4, "P", 99},     {"a.gif", 8, "P", 99},
        {"a.gif", 24, "P", 30},    {"a.gif", 32, "P", 30},    {"a.jpg", 24, "RGB", 30},
        {"a.jpeg", 32, "RGB", 30}, {"a.JFIF", 8, "RGB", 12},  {"a.jpe", 1, "RGB", 12},
    };
    CScratchFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.szFile) + " " + std::to_string(c.nBits) + " bits");
        const auto picture = MakePicture(kWidth, kHeight, c.nBits);
        const std::string path = folder.Path(c.szFile);
        ASSERT_TRUE(WriteImageFile(path, *picture, COptionBlock()));
        auto found = ReadBack(path);
        EXPECT_EQ(found["size"], "37x23");
        if (c.szMode) {
            EXPECT_EQ(found["mode"], c.szMode);
        }
        EXPECT_GE(PsnrAgainstHex(*picture, found["rgb0"]), c.dMinPsnr);
    }
}

TEST(Writers, BmpKeepsPaletteDepthsAndWritesDirectColourAs24Bits) {
    CScratchFolder folder;
    // Only the first entry spells out std::pair; the list's element type is deduced from it and
    // the bare braces after it convert to that type. Depth 32 is the one that changes, to 24.
    for (const auto& [bits, expected] :
         {std::pair{1, "1"}, {4, "4"}, {8, "8"}, {24, "24"}, {32, "24"}}) {
        const std::string path = folder.Path("a.bmp");
        ASSERT_TRUE(WriteImageFile(path, *MakePicture(5, 3, bits), COptionBlock()));
        EXPECT_EQ(ReadBack(path)["bmp_bits"], expected) << bits;
    }
}

TEST(Writers, PngHonoursFilterAndCompressionAndKeepsPalettes) {
    struct CCase {
        const char* szOptions;
        int nBits;
        // A single digit is expected for a picture of 23 rows, so one filter must serve them all:
        // 0 none, 1 sub, 2 up, 3 average, 4 Paeth.
        const char* szFilters;   // filter bytes of all rows
        // The cases without PNG_COMPRESS expect the same 2 as AVERAGE, which pins the default.
        const char* szZlibLevel; // the level class zlib records: 0 fastest .. 3 maximum
    } const cases[] = {
        {"PNG_FILTER = NONE\rPNG_COMPRESS = NONE\r", 24, "0", "0"},
        {"PNG_FILTER = SUB\rPNG_COMPRESS = AVERAGE\r", 24, "1", "2"},
        {"PNG_FILTER = UP\rPNG_COMPRESS = MAXIMUM\r", 24, "2", "3"},
        {"PNG_FILTER = AVERAGE\r", 32, "3", "2"},
        {"PNG_FILTER = PAETH\r", 8, "4", "2"},
        {"PNG_FILTER = SUB\rPNG_COMPRESS = MAXIMUM\r", 4, "1", "3"},
    };
    CScratchFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szOptions);
        const auto picture = MakePicture(kWidth, kHeight, c.nBits);
        const std::string path = folder.Path("a.png");
        ASSERT_TRUE(WriteImageFile(path, *picture, COptionBlock(c.szOptions)));
        auto found = ReadBack(path);
        EXPECT_EQ(found["png_filters"], c.szFilters);
        EXPECT_EQ(found["png_zlib_level"], c.szZlibLevel);
        EXPECT_EQ(found["rgb0"], RgbHex(*picture));
        // Colour type 3 is PNG's indexed colour. The palette must be full length for the depth: 1
        // << 4 = 16 entries at 4 bits, 256 at 8.
        if (c.nBits <= 8) {
            EXPECT_EQ(found["png_colortype"], "3");
            EXPECT_EQ(found["png_bitdepth"], std::to_string(c.nBits));
            EXPECT_EQ(found["png_palette"], std::to_string(1 << c.nBits));
        }
    }
}

TEST(Writers, JpegHonoursQualityAndHuffmanOptimisation) {
    struct CCase {
        const char* szOptions;
        int nQuality;
        const char* szHuffman;
    } const cases[] = {
        {"LOSSY_QUALITY = 30\rOVERWRITE = ON\rCOMPRESS = OFF\r", 30, "standard"},
        {"LOSSY_QUALITY = 90\rOVERWRITE = ON\rCOMPRESS = ON\r", 90, "optimised"},
        {"", 75, "optimised"},
        {"LOSSY_QUALITY = 75\r", 75, "optimised"},
    };
    CScratchFolder folder;
    const auto picture = MakePicture(64, 48, 24);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szOptions);
        const std::string path = folder.Path("a.jpg");
        ASSERT_TRUE(WriteImageFile(path, *picture, COptionBlock(c.szOptions)));
        auto found = ReadBack(path);
        EXPECT_EQ(found["jpeg_huffman"], c.szHuffman);
        // A JPEG does not store its quality number, so the luma quantisation table is compared
        // with the one computed for that quality.
        EXPECT_EQ(found["jpeg_luma_table"], ScaledLumaTable(c.nQuality));
    }
}

} // namespace
