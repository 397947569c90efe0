// SPDX-License-Identifier: GPL-3.0-or-later
// The GDI stand-ins: selection rules, fills, one-pixel lines, blits between depths, stretch
// modes, system colours and global memory.
#include "platform/drawing/gdi_blit.h"
#include "platform/drawing/gdi_draw.h"
#include "platform/drawing/gdi_global_memory.h"
#include "platform/drawing/gdi_sys_colors.h"
#include "tests/platform/test_canvas.h"

#include <gtest/gtest.h>

namespace {
// Runs the drawing layer through memory device contexts and checks return values, and for draws
// the pixels read back afterwards. The drawing tests mostly paint on a CTestCanvas, which owns
// both context and surface, while the object tests create handles by hand. Order matters there: an
// object still selected into a context refuses deletion, so it must be deselected, or its context
// deleted, first. The system colour table outlives a single test, so the test that changes it
// writes the old value back.
TEST(GdiObjects, SelectedObjectsCannotBeDeletedUntilReleased) {
    HDC dc = CreateCompatibleDC(nullptr);
    // release() gives up the unique_ptr, so from here on the handle is the owner and DeleteObject
    // below frees the surface.
    HBITMAP bitmap = CreateDibSection(4, 4, 24).release();
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 1, 1));
    HBRUSH brush = CreateSolidBrush(RGB(2, 2, 2));
    const PALETTEENTRY entries[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    HPALETTE palette = CreatePalette(entries, 2);
    // A new context starts with nothing selected, so each first selection gives back null as the
    // previous object.
    EXPECT_EQ(SelectObject(dc, bitmap), nullptr);
    EXPECT_EQ(SelectObject(dc, pen), nullptr);
    EXPECT_EQ(SelectObject(dc, brush), nullptr);
    EXPECT_EQ(SelectPalette(dc, palette, FALSE), nullptr);
    EXPECT_EQ(RealizePalette(dc), 2u);
    EXPECT_FALSE(DeleteObject(bitmap));
    EXPECT_FALSE(DeleteObject(pen));
    EXPECT_FALSE(DeleteObject(brush));
    EXPECT_FALSE(DeleteObject(palette));
    // The cast picks the bitmap overload. Selecting null deselects and hands back the bitmap,
    // which can then be deleted while the pen, brush and palette are still held.
    EXPECT_EQ(SelectObject(dc, static_cast<HBITMAP>(nullptr)), bitmap);
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_TRUE(DeleteDC(dc)); // releases the rest
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_TRUE(DeleteObject(brush));
    PALETTEENTRY read[3] = {};
    // Three entries are requested from index 1 of a two-entry palette. Only entry 1 is left, so
    // the count is 1 and read[0] holds the white entry.
    EXPECT_EQ(GetPaletteEntries(palette, 1, 3, read), 1u);
    EXPECT_EQ(read[0].peRed, 255);
    EXPECT_TRUE(DeleteObject(palette));
    EXPECT_FALSE(DeleteObject(static_cast<HBITMAP>(nullptr)));
    EXPECT_EQ(CreatePen(2, 1, 0), nullptr); // dashed pens are not offered
    EXPECT_EQ(RealizePalette(nullptr), GDI_ERROR);
}

TEST(GdiObjects, AReleasedPaletteLivesUntilTheLastContextLetsItGo) {
    const PALETTEENTRY entries[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    HPALETTE palette = CreatePalette(entries, 2);
    HDC first = CreateCompatibleDC(nullptr);
    HDC second = CreateCompatibleDC(nullptr);
    SelectPalette(first, palette, FALSE);
    SelectPalette(second, palette, FALSE);
    // Both contexts still hold the palette, so it must stay usable: the release only takes effect
    // once the second context lets go.
    ReleasePalette(palette);
    EXPECT_EQ(RealizePalette(first), 2u);
    EXPECT_TRUE(DeleteDC(first));
    EXPECT_EQ(RealizePalette(second), 2u);
    EXPECT_EQ(SelectPalette(second, nullptr, FALSE), nullptr); // freed, nothing to give back
    EXPECT_TRUE(DeleteDC(second));
    ReleasePalette(CreatePalette(entries, 2)); // not selected anywhere: freed at once
    ReleasePalette(nullptr);
}

TEST(GdiContext, StretchModeAndCapabilities) {
    HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_EQ(GetStretchBltMode(dc), BLACKONWHITE);
    // The setter returns the mode it replaces, not the one it was given.
    EXPECT_EQ(SetStretchBltMode(dc, COLORONCOLOR), BLACKONWHITE);
    // An unknown mode returns 0 and must leave the mode alone, which the next line confirms.
    EXPECT_EQ(SetStretchBltMode(dc, 9), 0);
    EXPECT_EQ(GetStretchBltMode(dc), COLORONCOLOR);
    EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 24);
    EXPECT_EQ(GetDeviceCaps(dc, PLANES), 1);
    EXPECT_TRUE(GdiFlush());
    DeleteDC(dc);
}

TEST(GdiDraw, FillRectIsClippedAndFindsTheNearestPaletteEntry) {
    CTestCanvas canvas(6, 4, 24, RGB(0, 0, 0));
    HBRUSH brush = CreateSolidBrush(RGB(10, 20, 30));
    // Right and bottom are exclusive. Clipped to the 6 x 4 canvas, this leaves columns 4 and 5 of
    // rows 0 and 1, so (3, 0) and (4, 2) stay black.
    const RECT rect{4, -3, 99, 2};
    EXPECT_NE(FillRect(canvas.Dc(), &rect, brush), 0);
    EXPECT_EQ(canvas.Pixel(4, 0), RGB(10, 20, 30));
    EXPECT_EQ(canvas.Pixel(5, 1), RGB(10, 20, 30));
    EXPECT_EQ(canvas.Pixel(3, 0), RGB(0, 0, 0));
    EXPECT_EQ(canvas.Pixel(4, 2), RGB(0, 0, 0));

    CTestCanvas indexed(9, 2, 4);
    // RGBQUAD stores blue first, so the second entry is RGB(12, 20, 30). It differs from the brush
    // by 2 in red only, which makes it the nearest of the three.
    indexed.Surface().palette = {RGBQUAD{0, 0, 0, 0}, RGBQUAD{30, 20, 12, 0},
                                 RGBQUAD{255, 255, 255, 0}};
    const RECT all{0, 0, 9, 2};
    FillRect(indexed.Dc(), &all, brush);
    // At 4 bits a pixel, the ninth pixel sits alone in the high half of byte 4, so this also
    // covers the end of a row with an odd width.
    EXPECT_EQ(indexed.Pixel(8, 1), RGB(12, 20, 30));
    DeleteObject(brush);
}

TEST(GdiDraw, LinesIncludeTheirStartAndLeaveOutTheirEnd) {
    // A raised one-pixel bevel around a 4 x 3 picture, drawn as thumbnails draw it.
    const int w = 4, h = 3;
    CTestCanvas canvas(w + 2, h + 2, 24, RGB(0, 0, 0));
    const COLORREF light = RGB(230, 230, 230), shadow = RGB(100, 100, 100);
    HPEN lightPen = CreatePen(PS_SOLID, 1, light), shadowPen = CreatePen(PS_SOLID, 1, shadow);
    // The previous pen is kept so that it can be selected again at the end; a pen still held by
    // the context could not be deleted.
    HPEN old = SelectObject(canvas.Dc(), lightPen);
    // The path starts at (0, 4), goes up to (0, 0) and right to (5, 0) in light, then down to (5,
    // 4) and back to (0, 4) in shadow. Each corner takes the colour of the line that starts there,
    // and the last line stops short of (0, 4), which stays light.
    MoveToEx(canvas.Dc(), 0, h + 1, nullptr);
    LineTo(canvas.Dc(), 0, 0);
    LineTo(canvas.Dc(), w + 1, 0);
    SelectObject(canvas.Dc(), shadowPen);
    LineTo(canvas.Dc(), w + 1, h + 1);
    LineTo(canvas.Dc(), 0, h + 1);
    SelectObject(canvas.Dc(), old);
    EXPECT_EQ(canvas.Pixel(0, 0), light);
    EXPECT_EQ(canvas.Pixel(0, h + 1), light);
    EXPECT_EQ(canvas.Pixel(w + 1, 0), shadow);
    EXPECT_EQ(canvas.Pixel(w + 1, h + 1), shadow);
    EXPECT_EQ(canvas.Pixel(2, 0), light);
    EXPECT_EQ(canvas.Pixel(2, h + 1), shadow);
    EXPECT_EQ(canvas.Pixel(2, 2), RGB(0, 0, 0));
    POINT at{};
    // MoveToEx reports the position it replaces: the end point of the last LineTo, although that
    // line did not paint it.
    MoveToEx(canvas.Dc(), 1, 1, &at);
    EXPECT_EQ(at.x, 0);
    EXPECT_EQ(at.y, h + 1);
    DeleteObject(lightPen);
    DeleteObject(shadowPen);
}

TEST(GdiDraw, DiagonalLinesStepOnePixelAtATime) {
    CTestCanvas canvas(5, 5, 24, RGB(255, 255, 255));
    MoveToEx(canvas.Dc(), 0, 0, nullptr);
    LineTo(canvas.Dc(), 4, 4); // default black pen
    // Stops at 3 because the end point (4, 4) is not drawn. The check of (1, 0) afterwards shows
    // that the line does not thicken sideways.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(canvas.Pixel(i, i), RGB(0, 0, 0));
    EXPECT_EQ(canvas.Pixel(4, 4), RGB(255, 255, 255));
    EXPECT_EQ(canvas.Pixel(1, 0), RGB(255, 255, 255));
}

TEST(GdiBlit, CopiesFromEveryDepthAndClipsBothSides) {
    // Source: 8-bit, 3 x 2, indices 0..5 into a palette of six colours.
    CTestCanvas source(3, 2, 8);
    CDibSection& s = source.Surface();
    for (int i = 0; i < 6; ++i) {
        s.palette.push_back(RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(10 * i), 99, 0});
        s.Row(i / 3)[i % 3] = static_cast<std::uint8_t>(i);
    }
    CTestCanvas target(4, 3, 32, RGB(7, 7, 7));
    // Column 4 falls outside the target, so only two of the three source columns arrive. Target
    // (3, 2) receives source (1, 1), index 4, whose entry has blue 4, green 40 and red 99.
    EXPECT_TRUE(BitBlt(target.Dc(), 2, 1, 3, 2, source.Dc(), 0, 0, SRCCOPY));
    EXPECT_EQ(target.Pixel(2, 1), RGB(99, 0, 0));
    EXPECT_EQ(target.Pixel(3, 2), RGB(99, 40, 4));
    EXPECT_EQ(target.Pixel(1, 1), RGB(7, 7, 7));
    EXPECT_TRUE(BitBlt(target.Dc(), 0, 0, 9, 9, source.Dc(), 2, 1, SRCCOPY)); // one pixel left
    EXPECT_EQ(target.Pixel(0, 0), RGB(99, 50, 5));
    EXPECT_EQ(target.Pixel(1, 0), RGB(7, 7, 7));
    EXPECT_FALSE(BitBlt(source.Dc(), 0, 0, 1, 1, target.Dc(), 0, 0, SRCCOPY)); // into 8 bits
    // A raster operation other than SRCCOPY reports failure rather than being treated as a plain
    // copy.
    EXPECT_FALSE(BitBlt(target.Dc(), 0, 0, 1, 1, source.Dc(), 0, 0, 0x00EE0086));
}

TEST(GdiBlit, OverlappingCopyWithinOneSurface) {
    CTestCanvas canvas(5, 1);
    for (int x = 0; x < 5; ++x)
        canvas.Surface().Row(0)[3 * x] = static_cast<std::uint8_t>(x * 10);
    // Moves the row one pixel to the right within itself. A plain copy from left to right would
    // read pixels it had just overwritten and spread the first 0 along the row; the expected blues
    // are 0, 10, 20 and 30.
    EXPECT_TRUE(BitBlt(canvas.Dc(), 1, 0, 4, 1, canvas.Dc(), 0, 0, SRCCOPY));
    for (int x = 1; x < 5; ++x)
        EXPECT_EQ(GetBValue(canvas.Pixel(x, 0)), (x - 1) * 10);
}

TEST(GdiBlit, StretchBltKeepsPixelsInColourOnColourModeAndAveragesInHalftone) {
    CTestCanvas source(4, 4);
    // Builds a checkerboard of black and white, so each 2 x 2 block that shrinks to one target
    // pixel holds two of each.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            std::fill_n(source.Surface().Row(y) + 3 * x, 3, (x + y) % 2 ? 255 : 0);
    CTestCanvas target(2, 2);
    SetStretchBltMode(target.Dc(), COLORONCOLOR);
    EXPECT_TRUE(StretchBlt(target.Dc(), 0, 0, 2, 2, source.Dc(), 0, 0, 4, 4, SRCCOPY));
    // Which source pixel survives is left open; the test only demands that it is an unmixed black
    // or white.
    const int kept = GetRValue(target.Pixel(0, 0));
    EXPECT_TRUE(kept == 0 || kept == 255);
    SetStretchBltMode(target.Dc(), HALFTONE);
    EXPECT_TRUE(StretchBlt(target.Dc(), 0, 0, 2, 2, source.Dc(), 0, 0, 4, 4, SRCCOPY));
    // The mean of two 0s and two 255s is 127.5, so 128 also pins the rounding.
    EXPECT_EQ(target.Pixel(1, 1), RGB(128, 128, 128));
    // A negative width, which would ask for a mirrored picture, is refused.
    EXPECT_FALSE(StretchBlt(target.Dc(), 0, 0, -2, 2, source.Dc(), 0, 0, 4, 4, SRCCOPY));
}

TEST(GdiSysColors, DefaultsAndTheTableTheGuiFills) {
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
    EXPECT_EQ(GetSysColor(COLOR_WINDOWTEXT), RGB(0, 0, 0));
    EXPECT_NE(GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_BTNSHADOW));
    // An index outside the table reads as 0, which is also the value of black, so the result alone
    // cannot tell the two apart.
    EXPECT_EQ(GetSysColor(-1), 0u);
    EXPECT_EQ(GetSysColor(99), 0u);
    const COLORREF before = GetSysColor(COLOR_BTNSHADOW);
    const int index[2] = {COLOR_BTNSHADOW, 99};
    const COLORREF value[2] = {RGB(1, 2, 3), RGB(4, 5, 6)};
    // The valid index comes first in the array, so a version that wrote while checking would
    // already have changed the shadow colour before meeting 99.
    EXPECT_FALSE(SetSysColors(2, index, value)); // one bad index: nothing changes
    EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW), before);
    EXPECT_TRUE(SetSysColors(1, index, value));
    // COLOR_3DSHADOW is another name for the index of COLOR_BTNSHADOW, so it shows the new value.
    EXPECT_EQ(GetSysColor(COLOR_3DSHADOW), RGB(1, 2, 3));
    // Puts the earlier colour back for whichever test reads the table next.
    EXPECT_TRUE(SetSysColors(1, index, &before));
}

TEST(GdiGlobalMemory, BlocksLockAndFree) {
    EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, 0), nullptr);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, 16);
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(GlobalSize(memory), 16u);
    auto* bytes = static_cast<std::uint8_t*>(GlobalLock(memory));
    // The last byte must read 0 although the flags do not ask for zeroed memory.
    EXPECT_EQ(bytes[15], 0);
    // False here means that the lock count has dropped to zero, not that the call failed.
    EXPECT_FALSE(GlobalUnlock(memory));
    EXPECT_FALSE(GlobalUnlock(memory)); // not locked any more
    // GlobalFree returns null on success and the handle on failure.
    EXPECT_EQ(GlobalFree(memory), nullptr);
}
} // namespace
