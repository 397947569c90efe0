// SPDX-License-Identifier: GPL-3.0-or-later
// SaveImage end to end: the option variables become the writer's options through the text built
// from the file name, and an independent reader finds them in the file.
#include "rastella/rastella.h"
#include "tests/rastella_ops/ops_test_support.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_data.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Saves a small photo under many names and option settings, then reads the files back to see which
// options arrived. The tests set the global variables, call SaveImage and look at the result
// through ReadBack or TiffInfo. The name matters as much as the variables, because it decides
// whether and for which format an option text is built. The fixture owns the photo and restores
// the variables afterwards, and APPEND needs care within a test, since a save that gets as far as
// its options resets it.
bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class SaveImageTest : public testing::Test {
  protected:
    void SetUp() override { m_image = NewPhoto(48, 32); }
    // The photo is deleted here, so tests delete only the images they make themselves.
    void TearDown() override { DeleteImage(m_image); }

    COptionVariablesGuard m_variables;
    CScratchFolder m_folder;
    HIMAGE m_image = nullptr;
};

// Depends on no earlier test leaving a changed variable behind, which is what the guard in the
// other tests is for.
TEST(OptionVariables, StartWithTheirInitialValues) {
    EXPECT_EQ(LOSSY_QUALITY, 75);
    EXPECT_EQ(COMPRESS, 1);
    EXPECT_EQ(APPEND, 0);
    EXPECT_EQ(GIF_INTERLACE, 0);
    EXPECT_EQ(PNG_FILTER, 0);
    EXPECT_EQ(PNG_COMPRESS, 0);
    EXPECT_EQ(TIFF_COMPRESS, 0);
    EXPECT_EQ(TIFF_COLORMODEL, 0);
    EXPECT_EQ(TIFF_FILLORDER, 2);
    EXPECT_EQ(TIFF_ROWSPERSTRIP, 0);
    EXPECT_EQ(TIFF_NEWSUBFILETYPE, 0);
    EXPECT_EQ(std::string(TIFF_ARTIST), "");
    EXPECT_EQ(std::string(TIFF_COPYRIGHT), "");
    EXPECT_EQ(sizeof TIFF_ARTIST, 1024u);
    EXPECT_EQ(sizeof TIFF_COPYRIGHT, 1024u);
}

TEST_F(SaveImageTest, SetQualityAndSetPageAppendSetTheVariables) {
    // Quality is stored as given, with no limit applied: 140 and -3 come back unchanged.
    for (const int quality : {30, 140, -3}) {
        EXPECT_EQ(SetQuality(m_image, quality), quality);
        EXPECT_EQ(LOSSY_QUALITY, quality);
    }
    // Only the low byte of the flag is kept: 256 becomes 0, while 0x1FF and -1 both become 255.
    const struct {
        int nFlag, nAppend;
    } flags[] = {{1, 1}, {256, 0}, {0x1FF, 255}, {-1, 255}, {0, 0}};
    for (const auto& f : flags) {
        SetPageAppend(f.nFlag);
        EXPECT_EQ(APPEND, f.nAppend) << f.nFlag;
    }
}

TEST_F(SaveImageTest, JpegOptionsFollowTheNamePart) {
    const struct {
        const char* szName;
        int nQuality;
        const char* szHuffman;
    } cases[] = {
        {"a.jpg", 30, "standard"},           // LOSSY_QUALITY 30, COMPRESS OFF
        {"a.JPG", 30, "standard"},           //
        {"a.jpeg", 75, "optimised"},         // no text: the writer's own defaults
        {"a.Jpg", 75, "optimised"},          //
        {"a.gif.jpg", 75, "standard"},       // the GIF text wins: no quality, COMPRESS OFF
        {"x.jpg.d/a.jpeg", 75, "optimised"}, // only the part after the last separator counts
    };
    // These values differ from the writer's own defaults, quality 75 and optimised tables, so the
    // file shows whether the options reached the writer.
    LOSSY_QUALITY = 30;
    COMPRESS = 0;
    // The folder carries ".jpg" in its own name, to show that the match does not look at the whole
    // path.
    ASSERT_EQ(mkdir(m_folder.Path("x.jpg.d").c_str(), 0700), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szName);
        const std::string path = m_folder.Path(c.szName);
        ASSERT_EQ(SaveImage(m_image, path.c_str()), 1);
        auto found = ReadBack(path);
        EXPECT_EQ(found["format"], "JPEG");
        EXPECT_EQ(found["size"], "48x32");
        EXPECT_EQ(found["jpeg_huffman"], c.szHuffman);
        // The quality is not stored in the file as a number, so the luminance table is compared
        // with the one scaled for the expected quality.
        EXPECT_EQ(found["jpeg_luma_table"], ScaledLumaTable(c.nQuality));
    }
    // The initial values: quality 75, optimised tables.
    LOSSY_QUALITY = 75;
    COMPRESS = 1;
    ASSERT_EQ(SaveImage(m_image, m_folder.Path("b.jpg").c_str()), 1);
    auto found = ReadBack(m_folder.Path("b.jpg"));
    EXPECT_EQ(found["jpeg_huffman"], "optimised");
    EXPECT_EQ(found["jpeg_luma_table"], ScaledLumaTable(75));
}

TEST_F(SaveImageTest, ANameWithoutSeparatorGetsNoOptions) {
    LOSSY_QUALITY = 30;
    COMPRESS = 0;
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(m_folder.Path().c_str()), 0);
    // The result is kept and checked only after changing back, because a failed ASSERT here would
    // leave the whole process in the scratch folder.
    const int saved = SaveImage(m_image, "a.jpg");
    ASSERT_EQ(chdir(previous), 0);
    ASSERT_EQ(saved, 1);
    auto found = ReadBack(m_folder.Path("a.jpg"));
    // Both values are the writer's defaults, although the variables ask for quality 30 without
    // compression: a bare name gives no option text.
    EXPECT_EQ(found["jpeg_huffman"], "optimised");
    EXPECT_EQ(found["jpeg_luma_table"], ScaledLumaTable(75));
}

TEST_F(SaveImageTest, PngFilterAndCompressionNames) {
    // The last two rows go outside the known settings: compression 7 reads back as class 2, just
    // as 1 does, and filter 9 as "0", just as filter 0 does.
    const struct {
        int nFilter, nCompress;
        const char* szFilters;
        const char* szZlibLevel; // zlib's level class: 0 fastest ... 3 maximum
    } cases[] = {
        {0, 0, "0", "0"},
        {4, 2, "4", "3"},
        {2, 7, "2", "2"},
        {9, 1, "0", "2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nFilter << "/" << c.nCompress);
        PNG_FILTER = c.nFilter;
        PNG_COMPRESS = c.nCompress;
        const std::string path = m_folder.Path("a.png");
        ASSERT_EQ(SaveImage(m_image, path.c_str()), 1);
        auto found = ReadBack(path);
        EXPECT_EQ(found["format"], "PNG");
        EXPECT_EQ(found["png_filters"], c.szFilters);
        EXPECT_EQ(found["png_zlib_level"], c.szZlibLevel);
    }
}

TEST_F(SaveImageTest, TiffCompressionColourModelAndTags) {
    // A checkerboard of 4-pixel squares in black and white, reduced to one bit below, because the
    // CCITT fax schemes store two-colour pictures only.
    HIMAGE bilevel = NewImage(48, 32, [](int x, int y) {
        return (x / 4 + y / 4) % 2 ? RGB(255, 255, 255) : RGB(0, 0, 0);
    });
    ASSERT_EQ(ChangeColorDepth(&bilevel, 1, 0), 1);
    // The scheme depends on the picture as well as the variables: 4 gives Group 4 for the
    // two-colour image but LZW for the photo. COMPRESS 0 overrides the scheme, so the row asking
    // for 1 is written uncompressed.
    const struct {
        const char* szName;
        HIMAGE image;
        int nCompressFlag, nCompress, nColorModel;
        const char* szExpected;
    } cases[] = {
        {"LZW", m_image, 1, 0, 0, "Compression Scheme: LZW"},
        {"PACKBITS", m_image, 1, 1, 0, "Compression Scheme: PackBits"},
        {"5 is PACKBITS", m_image, 1, 5, 0, "Compression Scheme: PackBits"},
        {"GROUP4 keeps colour", m_image, 1, 4, 0, "Compression Scheme: LZW"},
        {"GROUP4 two colours", bilevel, 1, 4, 0, "Compression Scheme: CCITT Group 4"},
        {"GROUP3 two colours", bilevel, 1, 3, 0, "Compression Scheme: CCITT Group 3"},
        {"COMPRESS off", m_image, 0, 1, 0, "Compression Scheme: None"},
        {"CMYK", m_image, 1, 0, 1, "Photometric Interpretation: separated"},
        {"RGB", m_image, 1, 0, 0, "Photometric Interpretation: RGB"},
    };
    std::strcpy(TIFF_ARTIST, "Ann Example");
    std::strcpy(TIFF_COPYRIGHT, "(c) Quenbrook pictures");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szName);
        COMPRESS = c.nCompressFlag;
        TIFF_COMPRESS = c.nCompress;
        TIFF_COLORMODEL = c.nColorModel;
        const std::string path = m_folder.Path("a.tiff"); // holds ".tif"
        ASSERT_EQ(SaveImage(c.image, path.c_str()), 1);
        const std::string info = TiffInfo(path);
        // EXPECT_PRED2 prints both texts when it fails, which shows the tags that were found
        // instead.
        EXPECT_PRED2(Contains, info, c.szExpected);
        EXPECT_PRED2(Contains, info, "Artist: Ann Example");
        EXPECT_PRED2(Contains, info, "Copyright: (c) Quenbrook pictures");
    }
    DeleteImage(bilevel);
}

TEST_F(SaveImageTest, TiffTextVariablesAreReadNoFurtherThanTheirBuffers) {
    std::memset(TIFF_ARTIST, 'a', sizeof TIFF_ARTIST); // no terminating zero
    std::strcpy(TIFF_COPYRIGHT, "c");
    const std::string path = m_folder.Path("a.tif");
    ASSERT_EQ(SaveImage(m_image, path.c_str()), 1);
    const std::string info = TiffInfo(path);
    // The line break right after the 1024 letters proves that reading stopped at the end of the
    // buffer; one byte more would stand before it.
    EXPECT_PRED2(Contains, info, "Artist: " + std::string(1024, 'a') + "\n");
}

TEST_F(SaveImageTest, AppendAddsOnePageAndIsResetByEverySave) {
    for (const char* name : {"a.tif", "a.gif"}) {
        SCOPED_TRACE(name);
        const std::string path = m_folder.Path(name);
        // The sequence on one path is create, append, replace and replace again, giving 1, 2, 1
        // and 1 pages. The flag has to be raised anew before an append because the save before it
        // cleared it.
        ASSERT_EQ(SaveImage(m_image, path.c_str()), 1);
        SetPageAppend(1);
        ASSERT_EQ(SaveImage(m_image, path.c_str()), 1);
        EXPECT_EQ(APPEND, 0);
        EXPECT_EQ(ReadBack(path)["frames"], "2");
        ASSERT_EQ(SaveImage(m_image, path.c_str()), 1); // APPEND = OFF: replaced
        EXPECT_EQ(ReadBack(path)["frames"], "1");
        // The low byte of 256 is 0, so this save replaces the file like one without the flag.
        SetPageAppend(256);
        ASSERT_EQ(SaveImage(m_image, path.c_str()), 1);
        EXPECT_EQ(ReadBack(path)["frames"], "1");
    }
    // A save of any other format resets it too.
    SetPageAppend(1);
    // BMP holds a single picture, but the flag must not stay raised for a later TIFF or GIF save.
    ASSERT_EQ(SaveImage(m_image, m_folder.Path("a.bmp").c_str()), 1);
    EXPECT_EQ(APPEND, 0);
}

TEST_F(SaveImageTest, GifInterlaceAndReduction) {
    for (const int interlace : {0, 1}) {
        GIF_INTERLACE = interlace;
        // The extension in capitals still gets its option text; otherwise the interlace setting
        // would not reach the file.
        const std::string path = m_folder.Path("a.GIF");
        ASSERT_EQ(SaveImage(m_image, path.c_str()), 1);
        auto found = ReadBack(path);
        EXPECT_EQ(found["format"], "GIF");
        EXPECT_EQ(found["size"], "48x32");
        EXPECT_EQ(found["gif_interlace"], interlace ? "1" : "0");
    }
}

TEST_F(SaveImageTest, ReplacesFilesAndWritesBmpAtTheImagesDepth) {
    const std::string path = m_folder.Path("a.bmp");
    ASSERT_EQ(SaveImage(m_image, path.c_str()), 1);
    // The second picture differs in size and depth, so the file read back can only be the
    // replacement, and its 8 bits show that the palette was kept.
    HIMAGE palette = NewPaletteImage(20, 10);
    ASSERT_EQ(SaveImage(palette, path.c_str()), 1); // no text, and still replaced
    auto found = ReadBack(path);
    EXPECT_EQ(found["size"], "20x10");
    EXPECT_EQ(found["bmp_bits"], "8");
    DeleteImage(palette);

    const std::string jpeg = m_folder.Path("b.jpg");
    ASSERT_EQ(SaveImage(m_image, jpeg.c_str()), 1);
    // At 8 x 8 instead of 48 x 32, the size alone tells which picture the file holds.
    HIMAGE small = NewPhoto(8, 8);
    ASSERT_EQ(SaveImage(small, jpeg.c_str()), 1); // OVERWRITE = ON
    EXPECT_EQ(ReadBack(jpeg)["size"], "8x8");
    DeleteImage(small);
}

TEST_F(SaveImageTest, FailuresWriteNothing) {
    // Three separate causes are tried: an extension with no writer, a folder that does not exist
    // and no path at all. The listing below covers partly written files as well.
    EXPECT_EQ(SaveImage(m_image, m_folder.Path("a.xyz").c_str()), 0);
    EXPECT_EQ(SaveImage(m_image, m_folder.Path("none/a.jpg").c_str()), 0);
    EXPECT_EQ(SaveImage(m_image, nullptr), 0);
    EXPECT_TRUE(m_folder.Names().empty());
}

TEST_F(SaveImageTest, DrawingsAreNeverWritten) {
    ASSERT_TRUE(GhostscriptInstalled()) << kGhostscriptMissing;
    m_folder.Write("drawing.eps", kBlueRedEps);
    HIMAGE drawing = InitImageFile(m_folder.Path("drawing.eps").c_str());
    // Confirms that the file was loaded as a drawing, since a pixel image would simply be saved.
    ASSERT_EQ(IsVectorImage(drawing), 8);
    // Raised as a marker: a save that took its options would have put it back to 0.
    SetPageAppend(1);
    EXPECT_EQ(SaveImage(drawing, m_folder.Path("a.bmp").c_str()), 0);
    EXPECT_EQ(SaveImage(drawing, m_folder.Path("a.tif").c_str()), 0);
    EXPECT_FALSE(FileExists(m_folder.Path("a.bmp")));
    EXPECT_FALSE(FileExists(m_folder.Path("a.tif")));
    EXPECT_EQ(APPEND, 1); // refused before the options were taken
    DeleteImage(drawing);
}

} // namespace
