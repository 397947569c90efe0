// SPDX-License-Identifier: GPL-3.0-or-later
// The double-density thumbnail and the screen-size copy: written only when the style's
// templates ask for them and the picture is large enough (a WebP screen copy keeps the size of
// a picture within a screen), named apart from every other output of the run, recorded with the
// sizes of the files as written, and counted in the memory a picture is estimated to hold.
#include "engine/conversion_plan.h"
#include "engine/decode_budget.h"
#include "engine/style_placeholders.h"
#include "rastella/rastella.h"
#include "tests/engine/engine_fixture.h"

#include <filesystem>
#include <webp/decode.h>

namespace {

namespace fs = std::filesystem;

// Read with libwebp itself, so that these tests do not lean on the kit's WebP reader.
std::pair<int, int> WebpSizeOf(const std::string& path) {
    const std::string bytes = ReadText(path);
    int width = 0;
    int height = 0;
    // When libwebp rejects the header the result is {0, 0}, which equals no size expected in these
    // tests.
    if (!WebPGetInfo(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), &width,
                     &height))
        return {};
    return {width, height};
}

// The flags are positional: the first asks for the double thumbnail, the second for the screen
// copy, the last three for the WebP versions. A shorter list such as {true, true, false} leaves
// the WebP flags unset.
constexpr CStylePlaceholders kWebpOnly{false, false, false, true, true, true};
constexpr CStylePlaceholders kAllPlaceholders{true, true, false, true, true, true};

// Gives {0, 0} for a file that cannot be opened as a picture, so a missing output fails the size
// comparison. The image handle belongs to the caller and is released here.
std::pair<int, int> SizeOf(const std::string& path) {
    std::pair<int, int> size;
    if (HIMAGE image = InitImageFile(path.c_str())) {
        size = {GetWidth(image), GetHeight(image)};
        DeleteImage(image);
    }
    return size;
}

// Sources lie in "src", outputs go to "sources", and the thumbnail box is 100 x 100, so a double
// has to fill 200 x 200. Convert goes through scanning, naming and converting without writing
// pages; tests that need pages call RunPublication instead.
class ExtraOutputs : public CEngineTest {
  protected:
    ExtraOutputs() {
        fs::create_directories(m_temp.Path("src"));
        m_settings.m_strSourceFolder = m_temp.Path("src");
        m_settings.m_nThumbMaxWidth = 100;
        m_settings.m_nThumbMaxHeight = 100;
        m_engine.m_nConversionThreads = 1;
    }
    std::string Source(const std::string& name) const { return m_temp.Path("src/" + name); }
    std::string Pages(const std::string& name) const { return m_temp.Path("sources/" + name); }
    const CPictureFacts& Facts(int i) const {
        return m_engine.m_arrImages[static_cast<std::size_t>(i)].m_facts;
    }
    // A large and a small picture, converted with the given placeholders.
    void Convert(const CStylePlaceholders& placeholders) {
        // 2200 x 1100 exceeds both the doubled box and the 1600 pixel screen; 150 x 120 exceeds
        // only the plain thumbnail box. The pair therefore covers both outcomes for each extra
        // output.
        MakePicture(Source("big.bmp"), 2200, 1100, RGB(200, 40, 40));
        MakePicture(Source("small.bmp"), 150, 120, RGB(40, 200, 40));
        // The order matters: the scan fills the image list, AssignOutputNames gives its entries
        // their file names, and the conversion writes under those names. The engine and the naming
        // must get the same placeholders, or the files drawn and the names assigned would not
        // match.
        m_engine.ScanSourceFolder();
        m_engine.m_stylePlaceholders = placeholders;
        AssignOutputNames(m_engine.m_arrImages, m_settings.m_nJpegQuality, placeholders);
        m_engine.ConvertImages();
    }
    // Matches the end of the key, so a bare file name is enough. The -1 for no match must not
    // reach Facts, whose cast would turn it into a huge index.
    int Index(const std::string& name) const {
        for (std::size_t i = 0; i < m_engine.m_arrImages.size(); ++i)
            if (m_engine.m_arrImages[i].m_strKey.ends_with(name))
                return static_cast<int>(i);
        return -1;
    }
};

} // namespace

TEST_F(ExtraOutputs, StylesWithoutThePlaceholdersGetNoExtraFiles) {
    Convert({});
    EXPECT_EQ(FolderNames(m_temp.Path("sources")),
              (std::vector<std::string>{"big.jpg", "small.jpg", "thn_big.jpg", "thn_small.jpg"}));
    // The sizes are known all the same.
    const CPictureFacts& big = Facts(Index("big.bmp"));
    EXPECT_TRUE(big.m_bKnown);
    // The recorded sizes are compared with those of the files read back, so rounding in the
    // scaling cannot make the two drift apart unnoticed.
    EXPECT_EQ(std::make_pair(big.m_nPhotoWidth, big.m_nPhotoHeight), SizeOf(Pages("big.jpg")));
    EXPECT_EQ(std::make_pair(big.m_nThumbWidth, big.m_nThumbHeight), SizeOf(Pages("thn_big.jpg")));
    EXPECT_TRUE(big.m_strScreenCopy.empty());
    EXPECT_TRUE(big.m_strThumbDouble.empty());
}

TEST_F(ExtraOutputs, AskedForTheyAreWrittenWhereThePictureIsLargeEnough) {
    Convert({true, true, false});
    // The small picture fills neither a 200 px box nor a screen: no extra files of its own.
    EXPECT_EQ(FolderNames(m_temp.Path("sources")),
              (std::vector<std::string>{"big.jpg", "small.jpg", "thn_big.jpg", "thn_big_2x.jpg",
                                        "thn_big_screen.jpg", "thn_small.jpg"}));
    const CPictureFacts& big = Facts(Index("big.bmp"));
    EXPECT_EQ(big.m_strThumbDouble, "thn_big_2x.jpg");
    EXPECT_EQ(big.m_strScreenCopy, "thn_big_screen.jpg");
    // The longer side decides the scale: 2200 to 200 takes 1100 to 100, and 2200 to 1600 takes
    // 1100 to 800.
    EXPECT_EQ(SizeOf(Pages("thn_big_2x.jpg")), std::make_pair(200, 100));
    EXPECT_EQ(SizeOf(Pages("thn_big_screen.jpg")), std::make_pair(1600, 800));
    EXPECT_EQ(std::make_pair(big.m_nScreenWidth, big.m_nScreenHeight), std::make_pair(1600, 800));
    EXPECT_EQ(std::make_pair(big.m_nPhotoWidth, big.m_nPhotoHeight), std::make_pair(2200, 1100));
    // The thumbnail size stays that of the plain thumbnail, even though a double exists beside it.
    EXPECT_EQ(std::make_pair(big.m_nThumbWidth, big.m_nThumbHeight), std::make_pair(100, 50));
    EXPECT_EQ(SizeOf(Pages("thn_big.jpg")), std::make_pair(100, 50));
    const CPictureFacts& small = Facts(Index("small.bmp"));
    EXPECT_TRUE(small.m_bKnown);
    EXPECT_TRUE(small.m_strThumbDouble.empty());
    EXPECT_TRUE(small.m_strScreenCopy.empty());
}

TEST_F(ExtraOutputs, WebpVersionsAreWrittenBesideOrWithoutTheirJpegCounterparts) {
    struct CCase {
        const char* m_pszName;
        CStylePlaceholders m_placeholders;
        std::vector<std::string> m_arrFiles;
    } const cases[] = {
        {"WebP only: the screen and double drawings are made for them alone",
         kWebpOnly,
         {"big.jpg", "small.jpg", "thn_big.jpg", "thn_big.webp", "thn_big_2x.webp",
          "thn_big_screen.webp", "thn_small.jpg", "thn_small.webp", "thn_small_screen.webp"}},
        {"both",
         kAllPlaceholders,
         {"big.jpg", "small.jpg", "thn_big.jpg", "thn_big.webp", "thn_big_2x.jpg",
          "thn_big_2x.webp", "thn_big_screen.jpg", "thn_big_screen.webp", "thn_small.jpg",
          "thn_small.webp", "thn_small_screen.webp"}},
    };
    // The whole folder listing is compared, so each case starts from an emptied pages folder;
    // files left by the case before would otherwise show up in it.
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.m_pszName);
        fs::remove_all(m_temp.Path("sources"));
        fs::create_directories(m_temp.Path("sources"));
        Convert(c.m_placeholders);
        EXPECT_EQ(FolderNames(m_temp.Path("sources")), c.m_arrFiles);
        EXPECT_EQ(WebpSizeOf(Pages("thn_big_screen.webp")), std::make_pair(1600, 800));
        EXPECT_EQ(WebpSizeOf(Pages("thn_big_2x.webp")), std::make_pair(200, 100));
        EXPECT_EQ(WebpSizeOf(Pages("thn_big.webp")), std::make_pair(100, 50));
        // 150 x 120 is fitted into the 100 x 100 box by its width: 100 / 150 of 120 is 80.
        EXPECT_EQ(WebpSizeOf(Pages("thn_small.webp")), std::make_pair(100, 80));
        // Within a screen the WebP version keeps the picture's size: still lighter than the
        // JPEG picture, which no JPEG screen copy would be.
        EXPECT_EQ(WebpSizeOf(Pages("thn_small_screen.webp")), std::make_pair(150, 120));
        const CPictureFacts& big = Facts(Index("big.bmp"));
        EXPECT_EQ(big.m_strWebpScreen, "thn_big_screen.webp");
        EXPECT_EQ(big.m_strWebpThumb, "thn_big.webp");
        EXPECT_EQ(big.m_strWebpDouble, "thn_big_2x.webp");
        EXPECT_EQ(std::make_pair(big.m_nScreenWidth, big.m_nScreenHeight),
                  std::make_pair(1600, 800));
        // The JPEG screen copy is named only in the case that asks for it, while the WebP names
        // above are expected in both.
        EXPECT_EQ(big.m_strScreenCopy.empty(), !c.m_placeholders.m_bScreenCopy);
        const CPictureFacts& small = Facts(Index("small.bmp"));
        EXPECT_EQ(small.m_strWebpThumb, "thn_small.webp");
        EXPECT_EQ(small.m_strWebpScreen, "thn_small_screen.webp");
        // The screen size is recorded for the WebP version even though this picture has no JPEG
        // screen copy.
        EXPECT_EQ(std::make_pair(small.m_nScreenWidth, small.m_nScreenHeight),
                  std::make_pair(150, 120));
        EXPECT_TRUE(small.m_strScreenCopy.empty());
        // Its longer side of 150 does not reach the 200 of the doubled box, so there is no double
        // in WebP either.
        EXPECT_TRUE(small.m_strWebpDouble.empty());
    }
}

TEST_F(ExtraOutputs, TheWebpVersionsLeaveEveryOtherFileAsItWas) {
    // The same run without and with the WebP placeholders: only the .webp files differ.
    std::map<std::string, std::string> before;
    // These are the same first two flags as in kAllPlaceholders, so the two runs differ only in
    // the WebP flags.
    Convert({true, true, false});
    for (const std::string& name : FolderNames(m_temp.Path("sources")))
        before[name] = ReadText(Pages(name));
    fs::remove_all(m_temp.Path("sources"));
    fs::create_directories(m_temp.Path("sources"));
    Convert(kAllPlaceholders);
    std::map<std::string, std::string> after;
    for (const std::string& name : FolderNames(m_temp.Path("sources")))
        if (!name.ends_with(".webp"))
            after[name] = ReadText(Pages(name));
    // Comparing the maps checks names and contents at once: a file that is missing, added or
    // changed by a single byte makes them differ.
    EXPECT_EQ(after, before);
}

TEST_F(ExtraOutputs, AGifPublicationWritesItsWebpVersionsFromThePalettePicture) {
    // A quality of 0 selects GIF instead of JPEG for the pictures; the WebP versions keep their
    // names and sizes.
    m_settings.m_nJpegQuality = 0;
    Convert(kWebpOnly);
    EXPECT_EQ(Facts(Index("big.bmp")).m_strWebpScreen, "thn_big_screen.webp");
    EXPECT_EQ(WebpSizeOf(Pages("thn_big_screen.webp")), std::make_pair(1600, 800));
}

TEST_F(ExtraOutputs, TheScreenCopyFollowsTheFullSizeCopyAsLimited) {
    // A limit that leaves the copy within a screen leaves no room for a screen copy.
    m_settings.m_nImageMaxWidth = 1600;
    m_settings.m_nImageMaxHeight = 1600;
    Convert({false, true, false});
    // 2200 x 1100 limited to 1600 x 1600 becomes 1600 x 800, which no longer exceeds a screen. The
    // recorded photo size is that of the limited copy, not of the source.
    const CPictureFacts& big = Facts(Index("big.bmp"));
    EXPECT_TRUE(big.m_strScreenCopy.empty());
    EXPECT_EQ(std::make_pair(big.m_nPhotoWidth, big.m_nPhotoHeight), std::make_pair(1600, 800));
    EXPECT_EQ(SizeOf(Pages("big.jpg")), std::make_pair(1600, 800));
    EXPECT_FALSE(Exists(Pages("thn_big_screen.jpg")));
}

TEST_F(ExtraOutputs, PublishingIntoTheSourceFolderDrawsTheScreenCopyFromThePicture) {
    // With pages and sources in one folder the picture itself serves as the full-size version, so
    // no "big.jpg" appears in the listing below and the extra outputs lie next to their source.
    m_settings.m_strPagesFolder = m_settings.m_strSourceFolder;
    MakePicture(Source("big.bmp"), 2200, 1100, RGB(200, 40, 40));
    m_engine.ScanSourceFolder();
    m_engine.m_stylePlaceholders = {true, true, false};
    AssignOutputNames(m_engine.m_arrImages, 75, m_engine.m_stylePlaceholders);
    m_engine.ConvertImages();
    EXPECT_EQ(FolderNames(m_temp.Path("src")),
              (std::vector<std::string>{"big.bmp", "thn_big.jpg", "thn_big_2x.jpg",
                                        "thn_big_screen.jpg"}));
    EXPECT_EQ(SizeOf(Source("thn_big_screen.jpg")), std::make_pair(1600, 800));
    // The extra files are never taken as sources by a later run.
    m_engine.ScanSourceFolder();
    ASSERT_EQ(m_engine.m_arrImages.size(), 1u);
}

TEST_F(ExtraOutputs, AGifPublicationWritesAGifScreenCopy) {
    m_settings.m_nJpegQuality = 0;
    Convert({false, true, false});
    const CPictureFacts& big = Facts(Index("big.bmp"));
    // The screen copy takes the format of the publication, so its extension changes along with
    // that of the pictures.
    EXPECT_EQ(big.m_strScreenCopy, "thn_big_screen.gif");
    EXPECT_EQ(SizeOf(Pages("thn_big_screen.gif")), std::make_pair(1600, 800));
}

// Works on names alone; no picture file is made. An earlier entry keeps its names, and a later one
// whose names would clash gets a number in its stem, which all of its outputs then share.
TEST(ExtraOutputNames, AreUniqueWithinTheRunOnlyWhenAskedFor) {
    struct CCase {
        const char* m_pszName;
        CStylePlaceholders m_placeholders;
        std::vector<std::string> m_arrExpected; // per entry: picture, thumbnail, double, screen
    };
    // In the second case "a" has claimed "thn_a_screen.jpg" and "thn_a_2x.jpg". Those would be the
    // plain thumbnails of "a_screen" and "a_2x", so both pictures move to a stem ending in "[1]",
    // including the full-size names that did not clash themselves.
    const CCase cases[] = {
        {"not asked: the names stay as they always were",
         {},
         {"a.jpg", "thn_a.jpg", "", "", "a_screen.jpg", "thn_a_screen.jpg", "", "", "a_2x.jpg",
          "thn_a_2x.jpg", "", ""}},
        {"asked: a later picture moves out of the way of the extra outputs",
         {true, true, false},
         {"a.jpg", "thn_a.jpg", "thn_a_2x.jpg", "thn_a_screen.jpg", "a_screen[1].jpg",
          "thn_a_screen[1].jpg", "thn_a_screen[1]_2x.jpg", "thn_a_screen[1]_screen.jpg",
          "a_2x[1].jpg", "thn_a_2x[1].jpg", "thn_a_2x[1]_2x.jpg", "thn_a_2x[1]_screen.jpg"}},
        // "a_screen"'s WebP thumbnail would be "a"'s WebP screen copy, "a_2x"'s its double.
        {"WebP only: the WebP names count as well",
         kWebpOnly,
         {"a.jpg", "thn_a.jpg", "", "", "a_screen[1].jpg", "thn_a_screen[1].jpg", "", "",
          "a_2x[1].jpg", "thn_a_2x[1].jpg", "", ""}},
    };
    for (const CCase& c : cases) {
        // The list is built anew for each case because the names are written into its entries. "a"
        // has to come first: its extra outputs are what the other two run into.
        std::vector<IMAGEENTRY> images{{"/p/a.png", "/p/a.png"},
                                       {"/p/a_screen.png", "/p/a_screen.png"},
                                       {"/p/a_2x.png", "/p/a_2x.png"}};
        AssignOutputNames(images, 75, c.m_placeholders);
        if (c.m_placeholders.m_bWebpScreen) {
            EXPECT_EQ(images[0].m_strWebpScreenName, "thn_a_screen.webp");
            EXPECT_EQ(images[1].m_strWebpThumbName, "thn_a_screen[1].webp");
            // The suffix of an extra output follows the number, so the double of "a_2x[1]" ends in
            // "[1]_2x".
            EXPECT_EQ(images[2].m_strWebpDoubleName, "thn_a_2x[1]_2x.webp");
        }
        // Flattened to four names per entry in the order of m_arrExpected, with an empty text for
        // an output that is not made: 3 entries give 12 names.
        std::vector<std::string> names;
        for (const IMAGEENTRY& entry : images)
            for (const std::string* name :
                 {&entry.m_strPictureName, &entry.m_strThumbnailName, &entry.m_strThumbDoubleName,
                  &entry.m_strScreenCopyName})
                names.push_back(*name);
        EXPECT_EQ(names, c.m_arrExpected) << c.m_pszName;
    }
}

TEST(ExtraOutputSizes, FollowTheBoxAndTheScreen) {
    struct CCase {
        int w, h;
        CImageSize twice;  // box 100 x 100
        CImageSize screen; // of a full-size copy of w x h
    };
    // Fractions are cut off: 1000 x 3000 scaled to a height of 200 is 66.7 wide and gives 66, and
    // to 1600 it is 533.3 and gives 533. The limits differ at equality: a side of exactly 200
    // still gets a double, a side of exactly 1600 gets no screen copy.
    const CCase cases[] = {
        {4000, 3000, {200, 150, true}, {1600, 1200, true}},
        {1000, 3000, {66, 200, true}, {533, 1600, true}},
        {1600, 1600, {200, 200, true}, {0, 0, false}}, // exactly a screen: no copy
        {150, 100, {0, 0, false}, {0, 0, false}},      // too small for twice the box
        {200, 100, {200, 100, true}, {0, 0, false}},
    };
    for (const CCase& c : cases) {
        // The plain box is passed; the function doubles it itself.
        const CImageSize twice = ThumbDoubleSizeFor(c.w, c.h, 100, 100);
        const CImageSize screen = ScreenSizeFor(c.w, c.h);
        EXPECT_EQ(std::make_pair(twice.m_nWidth, twice.m_nHeight),
                  std::make_pair(c.twice.m_nWidth, c.twice.m_nHeight))
            << c.w << "x" << c.h;
        EXPECT_EQ(std::make_tuple(screen.m_nWidth, screen.m_nHeight, screen.m_bShrink),
                  std::make_tuple(c.screen.m_nWidth, c.screen.m_nHeight, c.screen.m_bShrink))
            << c.w << "x" << c.h;
    }
    EXPECT_EQ(ThumbDoubleSizeFor(4000, 3000, 0, 100).m_nWidth, 0) << "a box side of 0";
}

TEST(ExtraOutputCost, TheExtraCanvasesCountBesideTheirDraws) {
    // A 6000 x 4000 PNG kept whole: the whole picture, plus the screen copy's canvas.
    const std::uint64_t whole = 6000ull * 4000 * 4;
    // Canvases count 4 bytes a pixel: 96,000,000 for the whole picture and 6,822,400 for the
    // screen copy. The 100 x 66 thumbnail adds nothing to the sum.
    EXPECT_EQ(PictureCost(6000, 4000, ESourceFormat::kOther, {}, {100, 66}, {{1600, 1066}, {}}),
              whole + 1600ull * 1066 * 4);
    // A JPEG whose thumbnail box is huge: the double is drawn from a larger decode and the
    // thumbnail's canvas is held beside it.
    const std::uint64_t decoder = 6000ull * 4000 * 3;
    // In millions of bytes: 24 for the decode at 3000 x 2000, 24 for the double's canvas, 6 for
    // the thumbnail's and 72 for the decoder, 126 together.
    EXPECT_EQ(
        PictureCost(6000, 4000, ESourceFormat::kJpeg, {750, 500}, {1500, 1000}, {{}, {3000, 2000}}),
        3000ull * 2000 * 4 + 3000ull * 2000 * 4 + 1500ull * 1000 * 4 + decoder);
    // Without extras the estimate is what it was.
    EXPECT_EQ(PictureCost(6000, 4000, ESourceFormat::kJpeg, {750, 500}, {1500, 1000}),
              1500ull * 1000 * 4 + 1500ull * 1000 * 4 + decoder);
}

// A file counts only if it has both a page name and a layout tag; the two decoys each lack one of
// these and carry SCREENCOPY, which must stay unfound.
TEST(StylePlaceholdersScan, FindsThePlaceholdersInTemplatesOnly) {
    CScratchFolder style;
    WriteText(style.Path("index.htm"), "<MAIN-INDEX-PAGE><INDEX>THUMBDOUBLE");
    // Not a template: no layout tag.
    WriteText(style.Path("notes.html"), "SCREENCOPY DATETAKEN");
    // Not a page name.
    WriteText(style.Path("viewer.js"), "<MAIN-INDEX-PAGE> SCREENCOPY");
    const CStylePlaceholders found = ScanStylePlaceholders(style.Path());
    EXPECT_TRUE(found.m_bThumbDouble);
    EXPECT_FALSE(found.m_bScreenCopy);
    EXPECT_FALSE(found.m_bCameraData);
    // The style folder grows between scans, and each scan reads all of it again, so the flags add
    // up over its templates. One camera placeholder such as CAMERAMODEL is enough for
    // m_bCameraData.
    WriteText(style.Path("large.htm"), "<MAIN-SMALL-LARGE><LARGE>CAMERAMODEL SCREENCOPY");
    const CStylePlaceholders more = ScanStylePlaceholders(style.Path());
    EXPECT_TRUE(more.m_bScreenCopy);
    EXPECT_TRUE(more.m_bCameraData);
    // SCREENCOPY and THUMBDOUBLE ask for the JPEG or GIF files only; the WebP versions have
    // placeholders of their own.
    EXPECT_FALSE(more.m_bWebpScreen || more.m_bWebpThumb || more.m_bWebpDouble);
    WriteText(style.Path("webp.htm"), "<MAIN-SMALL-LARGE><SMALL>WEBPTHUMB WEBPDOUBLE");
    const CStylePlaceholders webp = ScanStylePlaceholders(style.Path());
    EXPECT_FALSE(webp.m_bWebpScreen);
    EXPECT_TRUE(webp.m_bWebpThumb);
    EXPECT_TRUE(webp.m_bWebpDouble);
}

// The placeholders are not set by hand here: RunPublication has to find them in the style's
// templates before it names and converts the pictures.
TEST_F(ExtraOutputs, ARunWritesWhatItsStyleAsksForAndPagesShowTheFilesSizes) {
    m_settings.m_strStyleFolder = m_temp.Path("style");
    WriteText(m_temp.Path("style/p.htm"),
              "<MAIN-INDEX-PAGE><PAGE>SCREENCOPY SCREENWIDTH SCREENHEIGHT PHOTOWIDTH PHOTOHEIGHT");
    WriteText(m_temp.Path("style/i.htm"), "<MAIN-INDEX-PAGE><INDEX>THUMBDOUBLE THUMBWIDTH "
                                          "THUMBHEIGHT LINKTOPAGE THUMBNAIL");
    MakePicture(Source("big.bmp"), 2200, 1100, RGB(200, 40, 40));
    m_engine.ScanSourceFolder();
    ASSERT_EQ(m_engine.RunPublication(), ERunResult::kComplete);
    EXPECT_EQ(Page("imagepage1.htm"), "thn_big_screen.jpg 1600 800 2200 1100");
    EXPECT_EQ(SizeOf(Pages("thn_big_screen.jpg")), std::make_pair(1600, 800));
    EXPECT_EQ(SizeOf(Pages("big.jpg")), std::make_pair(2200, 1100));
    // THUMBWIDTH and THUMBHEIGHT give the plain thumbnail's size although THUMBDOUBLE names the
    // larger file. LINKTOPAGE brings a space on either side, hence the double spaces.
    EXPECT_EQ(Page("indexpage1.htm"),
              "thn_big_2x.jpg 100 50  HREF=\"imagepage1.htm\"  thn_big.jpg");
    EXPECT_EQ(SizeOf(Pages("thn_big_2x.jpg")), std::make_pair(200, 100));
}

TEST_F(ExtraOutputs, ARunWritesTheWebpVersionsItsStyleNamesAndPagesNameThem) {
    // A page offers the WebP placeholders in a source of type image/webp, so each must name a WebP
    // file, also for a picture within a screen and one too small for a double.
    m_settings.m_strStyleFolder = m_temp.Path("style");
    WriteText(m_temp.Path("style/p.htm"), "<MAIN-INDEX-PAGE><PAGE>WEBPSCREEN WEBPWIDTH|SCREENCOPY");
    WriteText(m_temp.Path("style/i.htm"),
              "<MAIN-INDEX-PAGE><INDEX>WEBPTHUMB WEBPDOUBLE LINKTOPAGE THUMBNAIL");
    MakePicture(Source("big.bmp"), 2200, 1100, RGB(200, 40, 40));
    MakePicture(Source("small.bmp"), 150, 120, RGB(40, 200, 40));
    m_engine.ScanSourceFolder();
    ASSERT_EQ(m_engine.RunPublication(), ERunResult::kComplete);
    // Pages are numbered from 1 and the list from 0. Looking the index up keeps the test
    // independent of the order in which the scan lists the pictures.
    const int big = Index("big.bmp") + 1;
    const int small = Index("small.bmp") + 1;
    // The small picture shows the fallbacks: WEBPDOUBLE names the WebP thumbnail when there is no
    // double, and SCREENCOPY names the picture itself when there is no screen copy.
    struct CCase {
        std::string m_strPage;
        std::string m_strText;
    } const cases[] = {
        {"imagepage" + std::to_string(big), "thn_big_screen.webp 1600|thn_big_screen.jpg"},
        {"indexpage" + std::to_string(big), "thn_big.webp thn_big_2x.webp  HREF=\"imagepage" +
                                                std::to_string(big) + ".htm\"  thn_big.jpg"},
        {"imagepage" + std::to_string(small), "thn_small_screen.webp 150|small.jpg"},
        {"indexpage" + std::to_string(small), "thn_small.webp thn_small.webp  HREF=\"imagepage" +
                                                  std::to_string(small) + ".htm\"  thn_small.jpg"},
    };
    for (const CCase& c : cases)
        EXPECT_EQ(Page(c.m_strPage + ".htm"), c.m_strText) << c.m_strPage;
    EXPECT_EQ(WebpSizeOf(Pages("thn_big_screen.webp")), std::make_pair(1600, 800));
}

TEST_F(ExtraOutputs, PublishingIntoTheSourceFolderDrawsTheWebpVersionFromThePicture) {
    // No full-size copy is made: the WebP version of a picture within a screen is drawn from
    // the picture as read, which then still gives the thumbnail.
    m_settings.m_strPagesFolder = m_settings.m_strSourceFolder;
    MakePicture(Source("small.bmp"), 150, 120, RGB(40, 200, 40));
    m_engine.ScanSourceFolder();
    m_engine.m_stylePlaceholders = kWebpOnly;
    AssignOutputNames(m_engine.m_arrImages, 75, m_engine.m_stylePlaceholders);
    m_engine.ConvertImages();
    // There is no "small.jpg": the source stands in for the full-size copy, and only the thumbnail
    // and the WebP versions are added.
    EXPECT_EQ(FolderNames(m_temp.Path("src")),
              (std::vector<std::string>{"small.bmp", "thn_small.jpg", "thn_small.webp",
                                        "thn_small_screen.webp"}));
    EXPECT_EQ(WebpSizeOf(Source("thn_small_screen.webp")), std::make_pair(150, 120));
    // Checks that drawing the WebP version first has not altered the picture the thumbnail is made
    // from: 150 x 120 still gives 100 x 80.
    EXPECT_EQ(SizeOf(Source("thn_small.jpg")), std::make_pair(100, 80));
}
