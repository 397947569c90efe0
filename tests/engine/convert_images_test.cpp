// SPDX-License-Identifier: GPL-3.0-or-later
// The conversion of a run: sizes, names, progress, the GIF path, skipped pictures, and the
// parallel conversion giving the one-thread conversion's files byte for byte.
#include "engine/conversion_plan.h"
#include "engine_fixture.h"
#include "platform/files/fs_paths.h"
#include "rastella/rastella.h"
#include "tests/support/test_data.h"

#include <filesystem>
#include <fstream>
#include <map>

namespace {

namespace fs = std::filesystem;
using R = std::tuple<int, int, std::string>;

struct CPictureInfo {
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nBits = 0;
};

// Reads size and depth through the library and frees the image again. A missing or unreadable file
// gives all zeros, so a test fails on the numbers instead of working with a null handle.
CPictureInfo Describe(const std::string& path) {
    CPictureInfo info;
    if (HIMAGE image = InitImageFile(path.c_str())) {
        info = {GetWidth(image), GetHeight(image), GetNumBits(image)};
        DeleteImage(image);
    }
    return info;
}

// Maps each file name to its raw bytes, without descending into subfolders. The map sorts by name,
// so two folders compare equal whatever order the file system lists them in.
std::map<std::string, std::string> FolderContents(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        files[entry.path().filename().string()] =
            std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return files;
}

class ConvertImages : public CEngineTest {
  protected:
    ConvertImages() {
        fs::create_directories(m_temp.Path("src"));
        m_settings.m_strSourceFolder = m_temp.Path("src");
        m_settings.m_nThumbMaxWidth = 100;
        m_settings.m_nThumbMaxHeight = 100;
        m_settings.m_nJpegQuality = 75;
        // One thread is the plain case; tests of the parallel path raise the number themselves.
        m_engine.m_nConversionThreads = 1;
    }

    std::string Source(const std::string& name) const { return m_temp.Path("src/" + name); }
    // Puts a picture on the list without a scan, so the test and not the scan decides the order.
    void AddSource(const std::string& name) {
        m_engine.m_arrImages.push_back({Source(name), Source(name)});
    }
    // The base fixture sets the folder prefix to sources, which is where the pages and pictures of
    // a run land unless a test names another pages folder.
    std::vector<std::string> PagesFolder() const { return FolderNames(m_temp.Path("sources")); }
    std::string Pages(const std::string& name) const { return m_temp.Path("sources/" + name); }
};

struct CSizeCase {
    int w, h, maxW, maxH;
    CImageSize full;
    CImageSize thumb;
};

} // namespace

TEST(ConversionSizes, FollowTheLimitsAndTheBox) {
    // The full-size copy is only ever shrunk, while the thumbnail is also enlarged to fill its
    // box: 50 x 40 into 100 x 100 stays 50 x 40 but gives a 100 x 80 thumbnail. For 1200 x 1600
    // the height decides: 100 / 1600 of 1200 is 75. One limit of zero is enough to switch off both
    // calculations; the copy then keeps its size and the thumbnail size is 0 x 0.
    const CSizeCase cases[] = {
        {1600, 1200, 800, 800, {800, 600, true}, {800, 600, true}},
        {1600, 1200, 800, 0, {1600, 1200, false}, {0, 0, true}},
        {640, 480, 800, 800, {640, 480, false}, {800, 600, true}},
        {1600, 1200, 100, 100, {100, 75, true}, {100, 75, true}},
        {50, 40, 100, 100, {50, 40, false}, {100, 80, true}},
        {1200, 1600, 100, 100, {75, 100, true}, {75, 100, true}},
        {1600, 1200, 0, 0, {1600, 1200, false}, {0, 0, true}},
        {0, 0, 100, 100, {0, 0, false}, {0, 0, false}},
    };
    for (const CSizeCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.w << "x" << c.h << " into " << c.maxW << "x" << c.maxH);
        const CImageSize full = FullSizeFor(c.w, c.h, c.maxW, c.maxH);
        EXPECT_EQ(std::tie(full.m_nWidth, full.m_nHeight, full.m_bShrink),
                  std::tie(c.full.m_nWidth, c.full.m_nHeight, c.full.m_bShrink));
        // Only width and height are compared here, so the flag in the table's thumbnail column has
        // no effect.
        const CImageSize thumb = ThumbnailSizeFor(c.w, c.h, c.maxW, c.maxH);
        EXPECT_EQ(std::tie(thumb.m_nWidth, thumb.m_nHeight),
                  std::tie(c.thumb.m_nWidth, c.thumb.m_nHeight));
    }
}

TEST(ConversionProgress, PositionsAreTheTruncatedRunningSum) {
    // The pictures share the first 50 steps of the bar. With three, each adds 16.67, and the sums
    // 16.67, 33.33 and 50 are cut to 16, 33 and 50.
    CProgressSteps three(3);
    EXPECT_EQ(three.Advance(), 16);
    EXPECT_EQ(three.Text(0), "Preparing image 1 of 3");
    EXPECT_EQ(three.Advance(), 33);
    EXPECT_EQ(three.Advance(), 50);
    EXPECT_EQ(three.Text(2), "Preparing image 3 of 3");
    // Twelve steps of 50 / 12 add up to slightly less than 50 in floating point, and cutting off
    // the fraction leaves 49. Rounding the sum instead would change the reported positions.
    CProgressSteps twelve(12);
    int last = 0;
    for (int i = 0; i < 12; ++i)
        last = twelve.Advance();
    EXPECT_EQ(last, 49) << "the bar is set to 50 only after the last image";
    EXPECT_EQ(CProgressSteps(0).LastText(), "Starting...");
}

TEST_F(ConvertImages, WritesACopyWithinTheLimitsAndAThumbnailWithinTheBox) {
    // The upper-case letters are deliberate: the published names are expected in lower case, as
    // wide.jpg and thn_wide.jpg.
    MakePicture(Source("Wide.BMP"), 1600, 1200, RGB(200, 30, 30));
    MakePicture(Source("small.bmp"), 50, 40, RGB(30, 200, 30));
    m_settings.m_nImageMaxWidth = 800;
    m_settings.m_nImageMaxHeight = 800;
    m_engine.ScanSourceFolder();
    EXPECT_EQ(m_engine.ConvertImages(), 2);
    const CPictureInfo wide = Describe(Pages("wide.jpg"));
    EXPECT_EQ(std::tie(wide.m_nWidth, wide.m_nHeight), std::make_tuple(800, 600));
    const CPictureInfo thumb = Describe(Pages("thn_wide.jpg"));
    EXPECT_EQ(std::tie(thumb.m_nWidth, thumb.m_nHeight), std::make_tuple(100, 75));
    const CPictureInfo small = Describe(Pages("small.jpg"));
    EXPECT_EQ(std::tie(small.m_nWidth, small.m_nHeight), std::make_tuple(50, 40));
    const CPictureInfo enlarged = Describe(Pages("thn_small.jpg"));
    EXPECT_EQ(std::tie(enlarged.m_nWidth, enlarged.m_nHeight), std::make_tuple(100, 80));
    // Two pictures move the bar by 25 each. The closing report repeats the last text at 50, with 0
    // in place of 100 as its second number.
    EXPECT_EQ(m_engine.m_arrReports, (std::vector<R>{R{25, 100, "Preparing image 1 of 2"},
                                                     R{50, 100, "Preparing image 2 of 2"},
                                                     R{50, 0, "Preparing image 2 of 2"}}));
    // The run leaves its save options in the library's globals: the quality from the settings, and
    // COMPRESS switched off.
    EXPECT_EQ(LOSSY_QUALITY, 75);
    EXPECT_EQ(COMPRESS, 0);
}

TEST_F(ConvertImages, ThumbnailBoxOfZeroKeepsTheFullSize) {
    MakePicture(Source("a.bmp"), 120, 90, RGB(1, 2, 3));
    // Only the width is zero and the height limit stays 100, yet the box no longer applies and the
    // thumbnail keeps 120 x 90.
    m_settings.m_nThumbMaxWidth = 0;
    m_engine.ScanSourceFolder();
    m_engine.ConvertImages();
    const CPictureInfo thumb = Describe(Pages("thn_a.jpg"));
    EXPECT_EQ(std::tie(thumb.m_nWidth, thumb.m_nHeight), std::make_tuple(120, 90));
}

TEST_F(ConvertImages, QualityZeroWritesGifFullSizeCopies) {
    MakePicture(Source("x.bmp"), 64, 48, RGB(10, 120, 240));
    // Quality 0 selects GIF for the full-size copies only; thumbnails are still written as JPEG.
    m_settings.m_nJpegQuality = 0;
    m_engine.ScanSourceFolder();
    m_engine.ConvertImages();
    EXPECT_EQ(PagesFolder(), (std::vector<std::string>{"thn_x.jpg", "x.gif"}));
    const CPictureInfo gif = Describe(Pages("x.gif"));
    EXPECT_EQ(std::tie(gif.m_nWidth, gif.m_nHeight), std::make_tuple(64, 48));
    EXPECT_TRUE(gif.m_nBits >= 1 && gif.m_nBits <= 8) << gif.m_nBits; // a palette picture
    // 64 x 48 is enlarged to the box, which gives 100 x 75.
    EXPECT_EQ(Describe(Pages("thn_x.jpg")).m_nWidth, 100);
}

TEST_F(ConvertImages, TheLaterOfTwoSourcesWithOneOutputNameWins) {
    MakePicture(Source("x.jpg"), 40, 40, RGB(255, 0, 0));
    MakePicture(Source("x.bmp"), 80, 20, RGB(0, 0, 255));
    // Both sources publish x.jpg and thn_x.jpg, so the order of these two calls decides which
    // picture is left.
    AddSource("x.jpg");
    AddSource("x.bmp");
    m_engine.ConvertImages();
    EXPECT_EQ(Describe(Pages("x.jpg")).m_nWidth, 80);
    // 80 x 20 fits the box as 100 x 25; the red 40 x 40 picture would have given a height of 100.
    EXPECT_EQ(Describe(Pages("thn_x.jpg")).m_nHeight, 25);
}

TEST_F(ConvertImages, PublishingIntoTheSourceFolderWritesThumbnailsOnly) {
    MakePicture(Source("p.bmp"), 30, 30, RGB(9, 9, 9));
    // With both folders the same, a full-size copy would land among the originals, so only the
    // thumbnail is written.
    m_settings.m_strPagesFolder = m_settings.m_strSourceFolder;
    m_engine.ScanSourceFolder();
    m_engine.ConvertImages();
    EXPECT_EQ(FolderNames(m_temp.Path("src")), (std::vector<std::string>{"p.bmp", "thn_p.jpg"}));

    // A difference in letter case alone is a different folder.
    m_settings.m_strPagesFolder = m_temp.Path("SRC");
    fs::create_directories(m_settings.m_strPagesFolder);
    // Uses the list of the first scan, which holds p.bmp alone and not the thumbnail that now lies
    // beside it.
    m_engine.ConvertImages();
    EXPECT_EQ(FolderNames(m_settings.m_strPagesFolder),
              (std::vector<std::string>{"p.jpg", "thn_p.jpg"}));
}

// Even without pictures the closing report is sent, so whoever shows the bar still sees it reach
// 50.
TEST_F(ConvertImages, AnEmptyListWritesNothingAndEndsTheBarAtFifty) {
    EXPECT_EQ(m_engine.ConvertImages(), 0);
    EXPECT_TRUE(PagesFolder().empty());
    EXPECT_EQ(m_engine.m_arrReports, (std::vector<R>{R{50, 0, "Starting..."}}));
}

TEST_F(ConvertImages, ADamagedPictureIsSkippedAndTheRunGoesOn) {
    MakePicture(Source("a.bmp"), 20, 20, RGB(1, 1, 1));
    WriteText(Source("b.jpg"), "\xFF\xD8\xFF\xE0 not really a picture");
    MakePicture(Source("c.bmp"), 20, 20, RGB(2, 2, 2));
    for (int threads : {1, 2}) {
        SCOPED_TRACE(threads);
        m_engine.m_nConversionThreads = threads;
        m_engine.m_arrReports.clear();
        // The scan has to replace the list rather than add to it, or the second round would count
        // more than three pictures.
        m_engine.ScanSourceFolder();
        // The result counts the pictures on the list, including the one that was skipped.
        EXPECT_EQ(m_engine.ConvertImages(), 3);
        EXPECT_EQ(PagesFolder(),
                  (std::vector<std::string>{"a.jpg", "c.jpg", "thn_a.jpg", "thn_c.jpg"}));
        // Three pictures and the closing report make four: a skipped picture moves the bar like
        // any other.
        EXPECT_EQ(m_engine.m_arrReports.size(), 4u);
        EXPECT_TRUE(m_engine.m_arrFailedFiles.empty());
    }
}

TEST_F(ConvertImages, ParallelConversionWritesTheOneThreadFilesAndReports) {
    // Real photos, a same-name pair, a source whose full-size copy takes another's thumbnail
    // name, a damaged file and a picture with a palette.
    for (const char* name : {"pngsuite/basn3p08.png", "pngsuite/xcsn0g01.png", "gif/pillow/chi.gif",
                             "jpeg-exif/orientation/Landscape_6.jpg"})
        fs::copy_file(TestDataPath(name), Source(fs::path(name).filename().string()));
    MakePicture(Source("x.bmp"), 70, 30, RGB(0, 90, 0));
    MakePicture(Source("x.jpg"), 30, 70, RGB(90, 0, 0));
    // Published names are lower-cased, so the copy of this file is thn_chi.jpg, which is also the
    // thumbnail name of chi.gif. Which of the two remains must follow the list order and not the
    // timing of the threads.
    MakePicture(Source("THN_chi.bmp"), 33, 44, RGB(5, 6, 7));
    m_settings.m_nImageMaxWidth = 120;
    m_settings.m_nImageMaxHeight = 90;
    m_engine.ScanSourceFolder();
    ASSERT_GE(m_engine.m_arrImages.size(), 7u);

    std::vector<std::map<std::string, std::string>> outputs;
    std::vector<std::vector<R>> reports;
    std::vector<std::pair<int, int>> options;
    for (int threads : {1, 3}) {
        // Each run gets a folder of its own, so nothing written with one thread can stand in for a
        // file the parallel run failed to write.
        m_settings.m_strPagesFolder = m_temp.Path("out" + std::to_string(threads));
        fs::create_directories(m_settings.m_strPagesFolder);
        m_engine.m_nConversionThreads = threads;
        m_engine.m_arrReports.clear();
        // These globals outlive a run, so both are set again before each one. Otherwise the second
        // run would start from what the first left behind, and the files could differ for that
        // reason alone.
        LOSSY_QUALITY = 75;
        COMPRESS = 1; // as in a fresh process: the first thumbnails may say COMPRESS = ON
        m_engine.ConvertImages();
        outputs.push_back(FolderContents(m_settings.m_strPagesFolder));
        reports.push_back(m_engine.m_arrReports);
        options.emplace_back(LOSSY_QUALITY, COMPRESS);
    }
    EXPECT_FALSE(outputs[0].empty());
    // Compared with == inside EXPECT_TRUE, so a failure prints the message and not the binary
    // contents of the files.
    EXPECT_TRUE(outputs[0] == outputs[1]) << "the two runs wrote different files";
    EXPECT_EQ(reports[0], reports[1]);
    // The parallel run must also leave the library's globals as the one-thread run does, since
    // later saves read them.
    EXPECT_EQ(options[0], options[1]);
}

TEST_F(ConvertImages, PicturesThatCannotBeReadAreSkippedNotFailed) {
    MakePicture(Source("a.bmp"), 20, 20, RGB(1, 1, 1));
    WriteText(Source("b.jpg"), "\xFF\xD8\xFF\xE0 not really a picture");
    // A header that reads, pixels that do not: the picture is found out only when decoded.
    MakePicture(Source("c.png"), 64, 64, RGB(3, 3, 3));
    // Cuts the file right behind the four letters of the first IDAT chunk's type. Signature and
    // header stay whole, but no byte of pixel data is left.
    fs::resize_file(Source("c.png"), ReadText(Source("c.png")).find("IDAT") + 4);
    // Makes sure the file fails at the intended stage. If the header were unreadable too, c.png
    // would only repeat the case of b.jpg.
    ASSERT_EQ(Describe(Source("c.png")).m_nWidth, 64) << "the header still reads";
    MakePicture(Source("d.bmp"), 20, 20, RGB(4, 4, 4));
    for (int threads : {1, 2})
        for (bool intoSource : {false, true}) {
            SCOPED_TRACE(testing::Message() << threads << (intoSource ? " into the source" : ""));
            m_settings.m_strPagesFolder =
                intoSource ? m_settings.m_strSourceFolder : m_temp.Path("sources");
            m_engine.m_nConversionThreads = threads;
            // An entry left from before shows that a run replaces the list of skipped files
            // instead of adding to it.
            m_engine.m_arrSkippedFiles = {"from an earlier run"};
            m_engine.m_arrFailedFiles.clear();
            m_engine.ScanSourceFolder();
            EXPECT_EQ(m_engine.ConvertImages(), 4);
            // The skipped files are expected in source order with two threads as well, whichever
            // thread meets its file first.
            EXPECT_EQ(m_engine.m_arrSkippedFiles,
                      (std::vector<std::string>{Source("b.jpg"), Source("c.png")}));
            EXPECT_TRUE(m_engine.m_arrFailedFiles.empty());
            EXPECT_TRUE(Exists(m_settings.m_strPagesFolder + "/thn_d.jpg"));
            EXPECT_FALSE(Exists(m_settings.m_strPagesFolder + "/thn_c.jpg"));
            // In the rounds that publish into the source folder, these thumbnails lie among the
            // sources, and the next scan would count them beyond the expected four. In the other
            // rounds the files do not exist, and fs::remove then just returns false.
            fs::remove(Source("thn_a.jpg"));
            fs::remove(Source("thn_d.jpg"));
        }
}

TEST_F(ConvertImages, APendingPageAppendGoesWithTheFirstSaveOnly) {
    MakePicture(Source("x.bmp"), 30, 20, RGB(200, 0, 0));
    MakePicture(Source("y.bmp"), 30, 20, RGB(0, 200, 0));
    m_settings.m_nJpegQuality = 0; // GIF copies, a format that takes pages
    m_engine.m_nConversionThreads = 2;
    fs::create_directories(m_temp.Path("sources"));
    // Each target starts as a GIF of one page, so an appended page and a replaced file can be told
    // apart by their page counts.
    MakePicture(Pages("x.gif"), 10, 10, RGB(0, 0, 200));
    MakePicture(Pages("y.gif"), 10, 10, RGB(0, 0, 200));
    m_engine.ScanSourceFolder();
    SetPageAppend(1);
    m_engine.ConvertImages();
    // The request is used up by the run and does not reach saves made afterwards.
    EXPECT_EQ(APPEND, 0);
    // Counts the pages of a file, with 0 for one that cannot be opened, so a missing output fails
    // the comparison.
    auto pages = [](const std::string& path) {
        HIMAGE image = InitImageFile(path.c_str());
        const int count = image ? GetPageCount(image) : 0;
        DeleteImage(image);
        return count;
    };
    // The old page and the new one make two. With two threads, y.gif may be saved first in time,
    // but the append still belongs to x.gif, the first on the list.
    EXPECT_EQ(pages(Pages("x.gif")), 2) << "the first save adds a page";
    EXPECT_EQ(pages(Pages("y.gif")), 1) << "later saves replace";
}

TEST_F(ConvertImages, HeicAndWebpSourcesArePublishedAsJpegPicturesAndThumbnails) {
    for (const char* name :
         {"modern/heif/alpha_thumbnail_72x72.heic", "modern/webp/lossless_alpha.webp"})
        fs::copy_file(TestDataPath(name), Source(fs::path(name).filename().string()));
    m_settings.m_strStyleFolder = m_temp.Path("style");
    // The templates hold little more than placeholders, so the finished pages are just a name and
    // two numbers and can be compared whole.
    WriteText(m_temp.Path("style/p.htm"), "<MAIN-INDEX-PAGE><PAGE>PICTURE PHOTOWIDTH PHOTOHEIGHT");
    WriteText(m_temp.Path("style/i.htm"),
              "<MAIN-INDEX-PAGE><INDEX>THUMBNAIL THUMBWIDTH THUMBHEIGHT");
    m_engine.ScanSourceFolder();
    ASSERT_EQ(m_engine.m_arrImages.size(), 2u);
    ASSERT_EQ(m_engine.RunPublication(), ERunResult::kComplete);
    EXPECT_TRUE(m_engine.m_arrSkippedFiles.empty());
    EXPECT_TRUE(m_engine.m_arrFailedFiles.empty());
    // Expected values for one source. 386 x 395 is limited by its height: 386 * 100 / 395 is 97.7,
    // cut to 97. The 24 bits show that the alpha channel of both sources is gone in the JPEG
    // files.
    struct CCase {
        const char* m_pszPicture;
        const char* m_pszThumbnail;
        CPictureInfo m_picture;
        CPictureInfo m_thumbnail;
    } const cases[] = {
        // The HEIC's own 64 x 64 thumbnail is not the picture; small pictures are enlarged.
        {"alpha_thumbnail_72x72.jpg",
         "thn_alpha_thumbnail_72x72.jpg",
         {72, 72, 24},
         {100, 100, 24}},
        {"lossless_alpha.jpg", "thn_lossless_alpha.jpg", {386, 395, 24}, {97, 100, 24}},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.m_pszPicture);
        const CPictureInfo picture = Describe(Pages(c.m_pszPicture));
        const CPictureInfo thumbnail = Describe(Pages(c.m_pszThumbnail));
        EXPECT_EQ(std::tie(picture.m_nWidth, picture.m_nHeight, picture.m_nBits),
                  std::tie(c.m_picture.m_nWidth, c.m_picture.m_nHeight, c.m_picture.m_nBits));
        EXPECT_EQ(std::tie(thumbnail.m_nWidth, thumbnail.m_nHeight, thumbnail.m_nBits),
                  std::tie(c.m_thumbnail.m_nWidth, c.m_thumbnail.m_nHeight, c.m_thumbnail.m_nBits));
    }
    // The page texts must agree with the sizes of the files written above, so the numbers come
    // from the converted pictures.
    EXPECT_EQ(Page("imagepage1.htm"), "alpha_thumbnail_72x72.jpg 72 72");
    EXPECT_EQ(Page("imagepage2.htm"), "lossless_alpha.jpg 386 395");
    EXPECT_EQ(Page("indexpage1.htm"), "thn_alpha_thumbnail_72x72.jpg 100 100");
}
