// SPDX-License-Identifier: GPL-3.0-or-later
#include "rastella/kit/codec_reader.h"
#include "rastella/kit/simple/child_process.h"
#include "rastella/kit/simple/eps_header.h"
#include "rastella/kit/simple/eps_time_limit.h"
#include "tests/kit_simple/test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

using namespace std::chrono_literals;

namespace {
// A 40 x 20 point drawing away from the origin: a red left half, a blue right half and a green
// square in the top left corner.
const std::string g_strDrawing = "1 0 0 setrgbcolor 100 200 20 20 rectfill\n"
                                 "0 0 1 setrgbcolor 120 200 20 20 rectfill\n"
                                 "0 1 0 setrgbcolor 100 210 10 10 rectfill\n"
                                 "showpage\n";
// The box is 140 - 100 = 40 points wide and 220 - 200 = 20 high, exactly the area the drawing
// paints. A wrong shift or scale therefore leaves white or the wrong colour at a tested corner.
const std::string g_strEps = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 100 200 140 220\n"
                             "%%EndComments\n" +
                             g_strDrawing + "%%EOF\n";

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// A fatal failure in SetUp keeps the test body from running, so without Ghostscript these tests
// fail with a message instead of being skipped. GoogleTest builds a new fixture for each test, so
// files in m_folder are not shared between tests.
class EpsReader : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(GhostscriptInstalled()) << kGhostscriptMissing; }

    // Renders at width x height and checks the three areas at their corners.
    static void ExpectDrawing(ICodecReader& reader, int width, int height) {
        // The probes sit on both sides of the colour borders, so a shift of one pixel shows. At 40
        // x 20 green ends at (9, 9), red starts at x = 10 and blue at x = 20. Callers pass a width
        // divisible by 4 and an even height, which puts the borders on whole pixels. PostScript
        // counts y upwards, so the square at y = 210 to 220 lands in the top rows.
        const auto dib = reader.Decode(0, width, height);
        ASSERT_TRUE(dib);
        ASSERT_EQ(dib->Width(), width);
        ASSERT_EQ(dib->Height(), height);
        EXPECT_EQ(PixelAt(*dib, 0, 0), kGreen);
        EXPECT_EQ(PixelAt(*dib, width / 4 - 1, height / 2 - 1), kGreen);
        EXPECT_EQ(PixelAt(*dib, width / 4, 0), kRed);
        EXPECT_EQ(PixelAt(*dib, 0, height - 1), kRed);
        EXPECT_EQ(PixelAt(*dib, width / 2 - 1, height - 1), kRed);
        EXPECT_EQ(PixelAt(*dib, width / 2, 0), kBlue);
        EXPECT_EQ(PixelAt(*dib, width - 1, height - 1), kBlue);
    }

    CScratchFolder m_folder;
};

// Sets an environment variable for as long as it lives.
class CScopedVariable {
  public:
    CScopedVariable(const char* name, const std::string& value) : m_pName(name) {
        // The old value is copied into a string before setenv runs, because the pointer from
        // getenv may no longer be valid afterwards.
        if (const char* old = std::getenv(name))
            m_saved = old;
        ::setenv(name, value.c_str(), 1);
    }
    // A variable that was not set before is removed again rather than left empty, since a program
    // can tell the two apart.
    ~CScopedVariable() {
        if (m_saved)
            ::setenv(m_pName, m_saved->c_str(), 1);
        else
            ::unsetenv(m_pName);
    }
    // A copy would restore the variable a second time, and possibly too early.
    CScopedVariable(const CScopedVariable&) = delete;
    CScopedVariable& operator=(const CScopedVariable&) = delete;

  private:
    // Only the pointer is kept, so the name must outlive the object; the callers pass string
    // literals.
    const char* m_pName;
    std::optional<std::string> m_saved;
};

// A 20 x 20 point EPS that runs attempt and, only when it did not fail, paints itself black.
std::string EpsTrying(const std::string& attempt) {
    // The operator stopped leaves true when the attempt raised an error or called stop, and false
    // when it ran through. After not, the black fill runs just in the second case, so a white page
    // means that the attempt failed.
    return "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 20 20\n%%EndComments\n{ " + attempt +
           " } stopped not { 0 setgray 0 0 20 20 rectfill } if\nshowpage\n%%EOF\n";
}

bool AllWhite(const CDibSection& dib) {
    for (int y = 0; y < dib.Height(); ++y)
        for (int x = 0; x < dib.Width(); ++x)
            if (PixelAt(dib, x, y) != RGB(255, 255, 255))
                return false;
    return true;
}

// Builds a 30-byte binary header, the PostScript and then a preview. The header is 4 + 4 + 4 + 16
// + 2 bytes: signature, start of the PostScript, its length, four zero words and a closing 16-bit
// value. That sum is why the start is given as 30.
std::vector<std::uint8_t> WrapInDosEps(const std::string& postScript) {
    std::vector<std::uint8_t> bytes;
    PutU32(bytes, 0xC6D3D0C5);
    PutU32(bytes, 30);
    PutU32(bytes, static_cast<std::uint32_t>(postScript.size()));
    for (int i = 0; i < 4; ++i)
        PutU32(bytes, 0);
    PutU16(bytes, 0xFFFF);
    bytes.insert(bytes.end(), postScript.begin(), postScript.end());
    // A reader that ignored the length in the header would pass this text on to the renderer as
    // part of the program.
    const std::string preview = "not PostScript: a preview picture would lie here";
    bytes.insert(bytes.end(), preview.begin(), preview.end());
    return bytes;
}
} // namespace

TEST_F(EpsReader, DrawingFillsExactlyTheSizeAskedFor) {
    auto reader = OpenEpsReader(m_folder.Write("drawing.eps", g_strEps));
    ASSERT_TRUE(reader);
    CImageHeader header;
    ASSERT_TRUE(reader->ReadHeader(header));
    EXPECT_TRUE(header.bVector);
    EXPECT_EQ(header.nWidth, 40);
    EXPECT_EQ(header.nHeight, 20);
    EXPECT_EQ(header.nBitsPerPixel, 24);
    EXPECT_EQ(header.nPages, 1);
    ExpectDrawing(*reader, 40, 20);
    // Zero for width and height asks for the drawing's own size, here that of the bounding box.
    const auto ownSize = reader->Decode(0, 0, 0);
    ASSERT_TRUE(ownSize);
    EXPECT_EQ(ownSize->Width(), 40);
    EXPECT_EQ(ownSize->Height(), 20);
    ExpectDrawing(*reader, 80, 40);
    ExpectDrawing(*reader, 40, 80); // stretched, not fitted
    // Pages count from 0 and an EPS has one, so page 1 gives null.
    EXPECT_FALSE(reader->Decode(1, 40, 20));
}

TEST_F(EpsReader, DosBinaryHeaderAndBoundingBoxAtTheEnd) {
    auto dos = OpenEpsReader(m_folder.Write("dos.eps", WrapInDosEps(g_strEps)));
    ASSERT_TRUE(dos);
    CImageHeader header;
    ASSERT_TRUE(dos->ReadHeader(header));
    EXPECT_EQ(header.nWidth, 40);
    ExpectDrawing(*dos, 60, 30);

    // The header comment defers the box to the trailer, so the size can only come from the second
    // %%BoundingBox line after the drawing.
    const std::string atEnd = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: (atend)\n%%EndComments\n" +
                              g_strDrawing + "%%Trailer\n%%BoundingBox: 100 200 140 220\n%%EOF\n";
    auto trailer = OpenEpsReader(m_folder.Write("atend.eps", atEnd));
    ASSERT_TRUE(trailer);
    ASSERT_TRUE(trailer->ReadHeader(header));
    EXPECT_EQ(header.nHeight, 20);
    ExpectDrawing(*trailer, 40, 20);
}

TEST_F(EpsReader, DrawingWithoutShowpageStillRenders) {
    std::string withoutShowpage = g_strEps;
    // The 9 characters are the eight letters of showpage and its line end. The word occurs once in
    // g_strEps, so the remaining program stays intact.
    withoutShowpage.erase(withoutShowpage.find("showpage\n"), 9);
    auto reader = OpenEpsReader(m_folder.Write("noshowpage.eps", withoutShowpage));
    ASSERT_TRUE(reader);
    ExpectDrawing(*reader, 40, 20);
}

TEST_F(EpsReader, NamesAreNeverParsedAsCommandsOrOptions) {
    // The name mixes an option, a format directive, quotes, a command substitution, a semicolon
    // and spaces. The drawing appears only if the whole name reaches the renderer as one literal
    // file name.
    auto reader = OpenEpsReader(m_folder.Write("-dNOSAFER %d 'q' $(false) ; x.eps", g_strEps));
    ASSERT_TRUE(reader);
    ExpectDrawing(*reader, 40, 20);
}

TEST_F(EpsReader, FilesThatAreNotDrawableEpsGiveNoPicture) {
    // This one has a valid bounding box but lacks the EPSF mark on its first line, and its name
    // ends in .ps.
    EXPECT_FALSE(
        OpenEpsReader(m_folder.Write("document.ps", "%!PS-Adobe-3.0\n%%BoundingBox: 0 0 10 10\n")));
    EXPECT_FALSE(OpenEpsReader(TestDataPath("bmpsuite/g/rgb24.bmp")));

    // Opening succeeds because the first line is right; the absent box is noticed when the header
    // is read.
    auto noBox = OpenEpsReader(m_folder.Write("nobox.eps", "%!PS-Adobe-3.0 EPSF-3.0\nshowpage\n"));
    ASSERT_TRUE(noBox);
    CImageHeader header;
    EXPECT_FALSE(noBox->ReadHeader(header));

    // ReadHeader needs just the comments, so the unknown operator does no harm until Decode runs
    // the program.
    auto broken = OpenEpsReader(m_folder.Write(
        "broken.eps", "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 10 10\nnosuchoperator\n"));
    ASSERT_TRUE(broken);
    ASSERT_TRUE(broken->ReadHeader(header));
    EXPECT_FALSE(broken->Decode(0, 10, 10)) << "the renderer reports the error";

    std::vector<std::uint8_t> outside = WrapInDosEps(g_strEps);
    // Bytes 8 to 11 hold the PostScript length, low byte first. With the two low bytes at 0xFF it
    // reads 65535, far more than the few hundred bytes present.
    outside[8] = 0xFF; // the PostScript section would run past the end of the file
    outside[9] = 0xFF;
    EXPECT_FALSE(OpenEpsReader(m_folder.Write("outside.eps", outside)));
}

TEST_F(EpsReader, WithoutTheRendererNothingOpens) {
    const std::string path = m_folder.Write("drawing.eps", g_strEps);
    const std::string saved = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", m_folder.Path().c_str(), 1);
    // The result is kept in a variable so that PATH is back in place before anything is checked;
    // later tests in the same process need it to find the renderer.
    const bool opened = OpenEpsReader(path) != nullptr;
    ::setenv("PATH", saved.c_str(), 1);
    EXPECT_FALSE(opened);
}

// Calls the parser directly on bytes in memory, so it needs neither the fixture nor Ghostscript.
TEST(EpsBoundingBox, ParsesTheHeaderComment) {
    struct Case {
        std::string text;
        EEpsBoxSearch result;
        // Compared only when the result is Found; the other cases carry 0 as a filler.
        double right;
    };
    // The accepted cases cover LF and CR line ends, a missing space after the colon, and negative
    // and fractional numbers. Missing stands for a box with its corners swapped, one with three
    // numbers, one with nan, and one that follows %%EndComments.
    const Case cases[] = {
        {"%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 10 20\n", EEpsBoxSearch::Found, 10},
        {"%!PS-Adobe-3.0 EPSF-3.0\r%%BoundingBox:-5.5 0 10.25 20\r", EEpsBoxSearch::Found, 10.25},
        {"%!PS-Adobe-3.0 EPSF-3.0\r\n%%BoundingBox: (atend)\r\n", EEpsBoxSearch::AtEnd, 0},
        {"%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 10 10 0 0\n", EEpsBoxSearch::Missing, 0},
        {"%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 1 2 3\n", EEpsBoxSearch::Missing, 0},
        {"%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 nan 5\n", EEpsBoxSearch::Missing, 0},
        {"%!PS-Adobe-3.0 EPSF-3.0\n%%EndComments\n%%BoundingBox: 0 0 1 1\n", EEpsBoxSearch::Missing,
         0},
    };
    for (const Case& c : cases) {
        const std::vector<std::uint8_t> bytes(c.text.begin(), c.text.end());
        CEpsBounds bounds;
        EXPECT_EQ(FindEpsBoundingBox(CByteView(bytes), false, bounds), c.result) << c.text;
        if (c.result == EEpsBoxSearch::Found) {
            EXPECT_DOUBLE_EQ(bounds.fRight, c.right) << c.text;
        }
    }
}

// A drawing is a program: it must not reach anything but itself and the picture, wherever the
// pictures, the temporary folder and the home folder lie, and whatever the caller's environment
// says to the renderer.
TEST_F(EpsReader, DrawingsReachNoFileButThemselvesAndRunNoCommand) {
    const std::string pictures = m_folder.MakeFolder("pictures");
    const std::string temporary = m_folder.MakeFolder("tmp");
    const std::string home = m_folder.MakeFolder("home");
    // Each folder gets a secret to read or delete. Write takes a path relative to the scratch
    // folder, so the scratch path and the slash after it (the + 1) are cut off.
    for (const std::string& folder : {pictures, temporary, home})
        ASSERT_FALSE(
            m_folder.Write(folder.substr(m_folder.Path().size() + 1) + "/secret.txt", "SECRET")
                .empty());
    // These objects put the environment back when the test ends, also when an ASSERT leaves it
    // early.
    const CScopedVariable tmpdir("TMPDIR", temporary);
    const CScopedVariable homeVariable("HOME", home);
    // Either would let the drawing read the pictures' folder, or lift the restrictions.
    const CScopedVariable library("GS_LIB", pictures);
    const CScopedVariable options("GS_OPTIONS", "-dNOSAFER");

    // Reads 6 bytes, the length of SECRET, and calls stop if they differ. Merely opening some
    // other file therefore does not count as success; the real content must arrive.
    const auto read = [](const std::string& path) {
        return "(" + path + ") (r) file 6 string readstring pop (SECRET) ne { stop } if";
    };
    // The dup keeps the file object on the stack for closefile after writestring has used the
    // other one.
    const auto write = [](const std::string& path) {
        return "(" + path + ") (w) file dup (written) writestring closefile";
    };
    struct Case {
        const char* what;
        std::string attempt;
    };
    // A file name starting with %pipe% makes Ghostscript run the rest as a command when it is
    // allowed to, so the last case would leave piped.txt behind.
    const Case cases[] = {
        {"read beside", read(pictures + "/secret.txt")},
        {"read in the temporary folder", read(temporary + "/secret.txt")},
        {"read at home", read(home + "/secret.txt")},
        {"read relative to where it runs", read("../secret.txt")},
        {"write beside", write(pictures + "/written.txt")},
        {"write in the temporary folder", write(temporary + "/written.txt")},
        {"write at home", write(home + "/written.txt")},
        {"delete beside", "(" + pictures + "/secret.txt) deletefile"},
        {"run a command", write("%pipe%touch " + pictures + "/piped.txt")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The same file name is used in each round, so the folder listing checked below stays the
        // same from case to case.
        auto reader = OpenEpsReader(m_folder.Write("pictures/hostile.eps", EpsTrying(c.attempt)));
        ASSERT_TRUE(reader);
        // A null picture is accepted too: the renderer may refuse the whole drawing instead of
        // letting it catch the error.
        if (const auto dib = reader->Decode(0, 20, 20)) {
            EXPECT_TRUE(AllWhite(*dib)) << "the attempt succeeded";
        }
        // The listings also catch effects the page does not show: a written.txt or piped.txt that
        // appeared, or a secret.txt that was deleted.
        EXPECT_EQ(m_folder.Names("pictures"),
                  (std::vector<std::string>{"hostile.eps", "secret.txt"}));
        EXPECT_EQ(m_folder.Names("tmp"), std::vector<std::string>{"secret.txt"})
            << "the renderer's own temporary folder is gone";
        EXPECT_EQ(m_folder.Names("home"), std::vector<std::string>{"secret.txt"});
    }

    // The same check sees a drawing that does paint itself black.
    auto control = OpenEpsReader(m_folder.Write("pictures/control.eps", EpsTrying("")));
    ASSERT_TRUE(control);
    // An empty attempt cannot fail, so the page must turn black. Without this control, a renderer
    // that gave white pages for another reason would make the cases above pass.
    const auto black = control->Decode(0, 20, 20);
    ASSERT_TRUE(black);
    EXPECT_EQ(PixelAt(*black, 10, 10), RGB(0, 0, 0));
}

// The limits outlive a test, so TearDown puts the defaults back, even after a failed ASSERT.
// Otherwise the 300 ms used here could cut off drawings in later tests.
class EpsTimeLimit : public EpsReader {
  protected:
    void TearDown() override { SetEpsTimeLimits(CEpsTimeLimits{}); }
};

// After one drawing ran into the limit, later ones get the shorter limit; drawings that fail
// for other reasons change nothing.
TEST_F(EpsTimeLimit, AfterOneTimeoutLaterDrawingsGetTheShorterLimit) {
    SetEpsTimeLimits({3s, 300ms});
    auto broken = OpenEpsReader(m_folder.Write(
        "broken.eps", "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 10 10\nnosuchoperator\n"));
    ASSERT_TRUE(broken);
    EXPECT_FALSE(broken->Decode(0, 10, 10));
    // The renderer reported an error before the limit ran out, so the long limit still holds.
    EXPECT_EQ(NextEpsTimeLimit(), 3s);

    // The empty loop never ends by itself, so the first Decode takes up the full 3 seconds and the
    // second about 300 ms.
    auto endless = OpenEpsReader(m_folder.Write("endless.eps", EpsTrying("{} loop")));
    ASSERT_TRUE(endless);
    EXPECT_FALSE(endless->Decode(0, 20, 20));
    EXPECT_EQ(NextEpsTimeLimit(), 300ms);
    EXPECT_FALSE(endless->Decode(0, 20, 20));
    EXPECT_EQ(NextEpsTimeLimit(), 300ms);

    // The values are the same as before; the call itself also clears the memory of the timeout.
    SetEpsTimeLimits({3s, 300ms});
    EXPECT_EQ(NextEpsTimeLimit(), 3s) << "new limits start afresh";
}
