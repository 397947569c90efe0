// SPDX-License-Identifier: GPL-3.0-or-later
// Thumbnails: the fit, the raised bevel in the desktop's colours and the depth rules.
#include "platform/drawing/gdi_sys_colors.h"
#include "rastella/rastella.h"
#include "tests/rastella_ops/ops_test_support.h"

#include <gtest/gtest.h>

namespace {

// Gives the bevel colours values of their own for one test, then puts the table back.
class CBevelColours {
  public:
    // The initialiser list reads the present colours before the body calls Set, so the members
    // hold the desktop's values and not the test's.
    CBevelColours(COLORREF light, COLORREF shadow)
        : m_crLight(GetSysColor(COLOR_3DLIGHT)), m_crShadow(GetSysColor(COLOR_BTNSHADOW)) {
        Set(light, shadow);
    }
    // Runs as well when an ASSERT leaves the test early, so later tests find the system colours as
    // they were.
    ~CBevelColours() { Set(m_crLight, m_crShadow); }

  private:
    static void Set(COLORREF light, COLORREF shadow) {
        // The two arrays run in parallel: the colour at a position goes to the index at the same
        // position, and the count passed to SetSysColors must match their length.
        const int indexes[] = {COLOR_3DLIGHT, COLOR_BTNSHADOW};
        const COLORREF colours[] = {light, shadow};
        SetSysColors(2, indexes, colours);
    }
    COLORREF m_crLight;
    COLORREF m_crShadow;
};

TEST(CreateThumbnailImage, FramesTheFittedPictureWithARaisedBevel) {
    // The three colours differ from each other, so a probe tells which part it hit, and their red
    // and blue parts differ, so swapped channels show up too.
    const COLORREF kLight = RGB(250, 240, 230);
    const COLORREF kShadow = RGB(60, 50, 40);
    const COLORREF kPicture = RGB(0, 128, 255);
    // It needs a name: an unnamed object would put the colours back at the end of this statement,
    // before the thumbnail is made.
    const CBevelColours bevel(kLight, kShadow);
    HIMAGE source = NewImage(640, 480, [&](int, int) { return kPicture; });
    HIMAGE thumbnail =
        CreateThumbnailImage(&source, 100, 100, TRUE, RGB(255, 255, 255), FALSE, FALSE, -1);
    ASSERT_NE(thumbnail, nullptr);
    // The box of 100 limits the picture and not the frame, so the framed width of 101 may exceed
    // it.
    ASSERT_EQ(GetWidth(thumbnail), 101); // 99 x 74 and a pixel on each side
    ASSERT_EQ(GetHeight(thumbnail), 76);
    EXPECT_EQ(GetNumBits(thumbnail), 24);
    // The picture covers columns 1 to 99 and rows 1 to 74. Both left corners are light and both
    // right ones shadow, so the side columns win over the top and bottom rows where they meet.
    const struct {
        const char* szWhere;
        int x, y;
        COLORREF crExpected;
    } probes[] = {
        {"top left", 0, 0, kLight},         {"bottom left", 0, 75, kLight},
        {"top right", 100, 0, kShadow},     {"bottom right", 100, 75, kShadow},
        {"left edge", 0, 40, kLight},       {"top edge", 50, 0, kLight},
        {"right edge", 100, 40, kShadow},   {"bottom edge", 50, 75, kShadow},
        {"picture corner", 1, 1, kPicture}, {"picture corner", 99, 74, kPicture},
    };
    for (const auto& p : probes)
        EXPECT_EQ(ImagePixel(thumbnail, p.x, p.y), p.crExpected) << p.szWhere;
    EXPECT_EQ(GetWidth(source), 640); // the source is left as it was
    DeleteImage(thumbnail);
    DeleteImage(source);
}

TEST(CreateThumbnailImage, TakesTheDepthTheFlagsAsk) {
    // The rows fix which request wins: bForce256 with 4 bits gives 8, so it goes before nBits, and
    // -1 asks for no depth of its own. Without the frame the result stays at 24 bits whatever else
    // is asked.
    const struct {
        const char* szName;
        BOOL bFramed, bScreenDepth, bForce256;
        int nBits;
        int nBitsAfter; // 0: no thumbnail
    } cases[] = {
        {"plain", TRUE, FALSE, FALSE, -1, 24},
        {"24 bits", TRUE, FALSE, FALSE, 24, 24},
        {"16 counts as 24", TRUE, FALSE, FALSE, 16, 24},
        {"256 colours", TRUE, FALSE, TRUE, -1, 8},
        {"256 colours before bits", TRUE, FALSE, TRUE, 4, 8},
        {"bits", TRUE, FALSE, FALSE, 4, 4},
        {"one bit", TRUE, FALSE, FALSE, 1, 1},
        {"screen depth of 24 keeps the bits", TRUE, TRUE, FALSE, 8, 8},
        {"screen depth without bits", TRUE, TRUE, FALSE, -1, 24},
        {"a depth there is none of", TRUE, FALSE, FALSE, 2, 0},
        {"not framed ignores the depth", FALSE, TRUE, TRUE, 4, 24},
        {"not framed ignores a bad depth", FALSE, FALSE, FALSE, 2, 24},
    };
    HIMAGE source = NewPhoto(64, 48);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szName);
        HIMAGE thumbnail = CreateThumbnailImage(&source, 32, 32, c.bFramed, RGB(255, 255, 255),
                                                c.bScreenDepth, c.bForce256, c.nBits);
        // In the refused case the handle is null, and GetNumBits must answer 0 for it.
        EXPECT_EQ(GetNumBits(thumbnail), c.nBitsAfter);
        if (thumbnail) {
            // 64 x 48 goes into 32 x 32 with a factor of 2, so the picture is 32 wide, and the
            // frame adds a pixel on each side to make 34.
            EXPECT_EQ(GetWidth(thumbnail), c.bFramed ? 34 : 32);
        }
        DeleteImage(thumbnail);
    }
    // The cases share one source, so this also shows that none of them changed its depth through
    // the pointer they were given.
    EXPECT_EQ(GetNumBits(source), 24);
    DeleteImage(source);
}

TEST(CreateThumbnailImage, RefusesAnEmptyBox) {
    HIMAGE source = NewPhoto(64, 48);
    // A side of -1 has no special meaning here, unlike in Clone: it is refused just as 0 is.
    for (const auto& box : {std::pair{0, 10}, std::pair{10, 0}, std::pair{-1, -1}})
        EXPECT_EQ(CreateThumbnailImage(&source, box.first, box.second, TRUE, 0, FALSE, FALSE, -1),
                  nullptr);
    DeleteImage(source);
}

} // namespace
