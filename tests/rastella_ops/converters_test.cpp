// SPDX-License-Identifier: GPL-3.0-or-later
// The one-call converters to JPEG and GIF, the list of writable extensions and thumbnail files
// in the temporary folder.
#include "rastella/rastella.h"
#include "tests/rastella_ops/ops_test_support.h"
#include "tests/support/scratch_folder.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <set>

namespace {

// Runs the JPEG and GIF converters and CreateThumbnailFile on made-up photos and reads the written
// files back to check format, size and colours. The save2 functions take over the image they are
// given, so the tests pass a new photo straight in and keep no handle. The img2 functions start
// from a path instead, and CreateThumbnailFile leaves its source with the caller. Converters leave
// their settings in global option variables, which is why the fixture holds a guard that puts them
// back.
class ConvertersTest : public testing::Test {
  protected:
    // A 64 x 48 photo written as a BMP to convert from.
    std::string SourceFile() {
        const std::string path = m_folder.Path("source.bmp");
        HIMAGE photo = NewPhoto(64, 48);
        // An ASSERT macro returns without a value and so cannot be used in a function that returns
        // a string; EXPECT records the failure and goes on.
        EXPECT_EQ(SaveImage(photo, path.c_str()), 1);
        DeleteImage(photo);
        return path;
    }

    // GoogleTest builds a new fixture for each test, so a quality or interlace setting left by one
    // test is undone before the next begins.
    COptionVariablesGuard m_variables;
    CScratchFolder m_folder;
};

// save2jpg and save2gif close the image they are given on every path; a leak checker run of
// these tests sees any image left open.
TEST_F(ConvertersTest, Save2JpgWritesAtTheQualityAndKeepsItForLaterSaves) {
    const struct {
        int nEightBit;
        const char* szPath;
        BOOL bResult;
    } cases[] = {
        {0, "a.jpg", TRUE},
        {1, "b.jpg", TRUE},       // through 256 colours
        {2, "c.jpg", TRUE},       // only exactly 1 means eight bits
        {0, "none/d.jpg", FALSE}, // the image is closed all the same
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szPath);
        // Starting from 75 in each round shows that this very call stored the 40, including the
        // round whose save fails.
        LOSSY_QUALITY = 75;
        const std::string path = m_folder.Path(c.szPath);
        EXPECT_EQ(save2jpg(NewPhoto(64, 48), path.c_str(), 40, c.nEightBit), c.bResult);
        EXPECT_EQ(LOSSY_QUALITY, 40);
        if (!c.bResult)
            continue;
        auto found = ReadBack(path);
        EXPECT_EQ(found["format"], "JPEG");
        EXPECT_EQ(found["size"], "64x48");
    }
    LOSSY_QUALITY = 75;
    EXPECT_EQ(save2jpg(nullptr, m_folder.Path("e.jpg").c_str(), 40, 0), FALSE);
    // With no image the call gives up before it stores the quality, unlike a save that fails on
    // its path.
    EXPECT_EQ(LOSSY_QUALITY, 75);
}

TEST_F(ConvertersTest, Img2JpgOpensTheSourceFirst) {
    const std::string source = SourceFile();
    EXPECT_EQ(img2jpg(source.c_str(), m_folder.Path("a.jpg").c_str(), 55, 0), TRUE);
    EXPECT_EQ(ReadBack(m_folder.Path("a.jpg"))["size"], "64x48");
    // A source that cannot be opened must fail before the target is created, hence the check that
    // b.jpg does not exist.
    EXPECT_EQ(img2jpg(m_folder.Path("missing.bmp").c_str(), m_folder.Path("b.jpg").c_str(), 55, 0),
              FALSE);
    EXPECT_FALSE(FileExists(m_folder.Path("b.jpg")));
}

// Takes the pixels as runs of six hex digits and counts the different ones: "ff0000ff000000ff00"
// holds three pixels and two colours. An incomplete run at the end is ignored and empty text gives
// 0.
std::size_t DistinctColours(const std::string& rgbHex) {
    std::set<std::string> colours;
    for (std::size_t i = 0; i + 6 <= rgbHex.size(); i += 6)
        colours.insert(rgbHex.substr(i, 6));
    return colours.size();
}

TEST_F(ConvertersTest, Save2GifReducesInterlacesAndSetsTheVariables) {
    const struct {
        const char* szPath;
        int nBits, nInterlace, nReduction;
        BOOL bResult;
        std::size_t nMaxColours;
    } cases[] =
        {
            {"a.gif", 8, 1, 1, TRUE, 256}, {"b.gif", 4, 0, 0, TRUE, 16},
            {"c.gif", 1, 7, 0, TRUE, 2},   {"d.gif", 24, 0, 1, TRUE, 256},
            {"e.gif", 2, 1, 0, FALSE, 0}, // no such depth: nothing written, image closed
        };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szPath);
        // Neither 0 nor 5 is a value the call may leave behind in these variables, except that
        // COMPRESS is expected to become 1, so a call that skipped them would be noticed.
        COMPRESS = 0;
        GIF_INTERLACE = 5;
        const std::string path = m_folder.Path(c.szPath);
        EXPECT_EQ(save2gif(NewPhoto(64, 48), path.c_str(), c.nBits, c.nInterlace, c.nReduction),
                  c.bResult);
        EXPECT_EQ(COMPRESS, 1);
        // Any nonzero interlace is stored as 1, so the 7 of c.gif does not reach the variable. The
        // row with the unknown depth 2 sets both variables as well, although it writes nothing.
        EXPECT_EQ(GIF_INTERLACE, c.nInterlace ? 1 : 0);
        if (!c.bResult) {
            EXPECT_FALSE(FileExists(path));
            continue;
        }
        auto found = ReadBack(path);
        EXPECT_EQ(found["format"], "GIF");
        EXPECT_EQ(found["gif_interlace"], c.nInterlace ? "1" : "0");
        EXPECT_LE(DistinctColours(found["rgb0"]), c.nMaxColours);
    }
    GIF_INTERLACE = 5;
    EXPECT_EQ(save2gif(nullptr, m_folder.Path("f.gif").c_str(), 8, 1, 1), FALSE);
    EXPECT_EQ(GIF_INTERLACE, 5);
}

TEST_F(ConvertersTest, Img2GifOpensTheSourceFirst) {
    const std::string source = SourceFile();
    EXPECT_EQ(img2gif(source.c_str(), m_folder.Path("a.gif").c_str(), 8, 0, 1), TRUE);
    EXPECT_EQ(ReadBack(m_folder.Path("a.gif"))["size"], "64x48");
    EXPECT_EQ(img2gif("", m_folder.Path("b.gif").c_str(), 8, 0, 1), FALSE);
    EXPECT_FALSE(FileExists(m_folder.Path("b.gif")));
}

TEST(GetExportExtensionsList, IsTheKitsList) {
    EXPECT_STREQ(GetExportExtensionsList(0), "bmp;gif;jpg;png;tif");
    // The argument makes no difference to the list.
    EXPECT_STREQ(GetExportExtensionsList(7), "bmp;gif;jpg;png;tif");
}

// Points the temporary folder at a folder of the test's own.
class CTemporaryFolder {
  public:
    explicit CTemporaryFolder(const std::string& path) {
        // The old value is copied into a string because setenv may change or free the text getenv
        // points to. An empty optional records that the variable was not set at all, which differs
        // from set but empty.
        if (const char* old = std::getenv("TMPDIR"))
            m_strOld = old;
        setenv("TMPDIR", path.c_str(), 1);
    }
    // The environment belongs to the whole process, so the old state has to come back exactly,
    // including being unset.
    ~CTemporaryFolder() {
        if (m_strOld)
            setenv("TMPDIR", m_strOld->c_str(), 1);
        else
            unsetenv("TMPDIR");
    }

  private:
    std::optional<std::string> m_strOld;
};

TEST_F(ConvertersTest, CreateThumbnailFileWritesAPoBmpInTheTemporaryFolder) {
    // A 640 x 480 source keeps its 4:3 shape inside 100 x 100: 99 wide gives 74.25, cut to 74. The
    // framed rows are two pixels larger both ways, 101 x 76.
    const struct {
        const char* szName;
        BOOL bFramed, bForce256;
        int nBits;
        const char* szSize;
        const char* szBmpBits;
    } cases[] = {
        {"framed", TRUE, FALSE, -1, "101x76", "24"},
        {"plain", FALSE, FALSE, -1, "99x74", "24"},
        {"256 colours", TRUE, TRUE, -1, "101x76", "8"},
        {"four bits", TRUE, FALSE, 4, "101x76", "4"},
    };
    HIMAGE source = NewPhoto(640, 480);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szName);
        CScratchFolder temporary;
        // Declared after the folder and so destroyed before it, which puts TMPDIR back while the
        // folder object still exists.
        const CTemporaryFolder redirect(temporary.Path());
        char path[260];
        // Old text in the buffer makes sure the path checked below was written by this call.
        std::strcpy(path, "stale text");
        int width = -1, height = -1;
        ASSERT_EQ(CreateThumbnailFile(source, 100, 100, c.bFramed, FALSE, c.bForce256, c.nBits,
                                      &width, &height, path),
                  1);
        const std::filesystem::path written(path);
        EXPECT_EQ(written.parent_path().string(), temporary.Path());
        EXPECT_EQ(written.filename().string().substr(0, 3), "po_");
        EXPECT_EQ(written.extension().string(), ".bmp");
        EXPECT_EQ(std::to_string(width) + "x" + std::to_string(height), c.szSize);
        // Nothing but the thumbnail is left behind.
        EXPECT_EQ(temporary.Names(), std::vector<std::string>{written.filename().string()});
        auto found = ReadBack(path);
        EXPECT_EQ(found["format"], "BMP");
        EXPECT_EQ(found["size"], c.szSize);
        EXPECT_EQ(found["bmp_bits"], c.szBmpBits);
        EXPECT_EQ(GetWidth(source), 640); // still open, still the caller's
    }
    DeleteImage(source);
}

TEST_F(ConvertersTest, CreateThumbnailFileFailsCleanly) {
    HIMAGE source = NewPhoto(64, 48);
    CScratchFolder temporary;
    char path[260];
    int width = -1, height = -1;

    {
        // The block around this object puts TMPDIR back before the second redirection below
        // records it as the old value.
        const CTemporaryFolder redirect(temporary.Path());
        std::strcpy(path, "stale text");
        EXPECT_EQ(
            CreateThumbnailFile(nullptr, 100, 100, TRUE, FALSE, FALSE, -1, &width, &height, path),
            0);
        // A failed call still clears its outputs, so a caller cannot mistake the stale path or the
        // -1 sizes for a result.
        EXPECT_STREQ(path, "");
        EXPECT_EQ(width, 0);
        EXPECT_EQ(height, 0);
        EXPECT_EQ(
            CreateThumbnailFile(source, 0, 100, TRUE, FALSE, FALSE, -1, nullptr, nullptr, path), 0);
        EXPECT_EQ(
            CreateThumbnailFile(source, 100, 100, TRUE, FALSE, FALSE, 2, nullptr, nullptr, path),
            0); // no such depth
        EXPECT_EQ(CreateThumbnailFile(source, 100, 100, TRUE, FALSE, FALSE, -1, nullptr, nullptr,
                                      nullptr),
                  0);
        // This has to come before the successful call below, which does leave a file in the
        // folder.
        EXPECT_TRUE(temporary.Names().empty());
        // Outputs are optional.
        EXPECT_EQ(
            CreateThumbnailFile(source, 100, 100, TRUE, FALSE, FALSE, -1, nullptr, nullptr, path),
            1);
    }

    // A temporary folder whose thumbnail path would not fit the 260 characters of the buffer.
    std::string deep = temporary.Path() + "/";
    // Pads the path to 250 characters. The separator, "po_" and ".bmp" add 8, which makes 258 and
    // leaves room for one more character before the terminating zero. The subtraction is unsigned,
    // so the temporary path with its slash must not be longer than 250.
    deep += std::string(250 - deep.size(), 'd');
    ASSERT_TRUE(std::filesystem::create_directory(deep));
    const CTemporaryFolder redirect(deep);
    EXPECT_EQ(CreateThumbnailFile(source, 100, 100, TRUE, FALSE, FALSE, -1, &width, &height, path),
              0);
    // The refused call must not leave a file under the long path either.
    EXPECT_TRUE(std::filesystem::is_empty(deep));
    DeleteImage(source);
}

} // namespace
