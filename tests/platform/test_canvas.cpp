// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/platform/test_canvas.h"

#include "platform/drawing/gdi_draw.h"

#include <cstdlib>
#include <gtest/gtest.h>

// Gives tests a surface they can draw on through a context and read back without going through
// that context. The canvas selects its own surface and fills it, so later draws on the context
// land in memory that PixelOf decodes directly. MakePicture writes surfaces pixel by pixel from a
// function, and MeanDifference compares two of them through PixelOf.
CTestCanvas::CTestCanvas(int width, int height, int bits, COLORREF fill)
    : m_dc(CreateCompatibleDC(nullptr)), m_pSurface(CreateDibSection(width, height, bits)) {
    SelectObject(m_dc, m_pSurface.get());
    HBRUSH brush = CreateSolidBrush(fill);
    const RECT all{0, 0, width, height};
    FillRect(m_dc, &all, brush);
    // The brush was only passed to FillRect and never selected, so it can be deleted at once.
    DeleteObject(brush);
}

CTestCanvas::~CTestCanvas() {
    // This body runs before the members are destroyed, so the context lets go of the surface
    // before m_pSurface frees it.
    SelectObject(m_dc, static_cast<HBITMAP>(nullptr));
    DeleteDC(m_dc);
}

COLORREF CTestCanvas::Pixel(int x, int y) const {
    return PixelOf(*m_pSurface, x, y);
}

std::unique_ptr<CDibSection> MakePicture(int width, int height,
                                         const std::function<COLORREF(int, int)>& color) {
    std::unique_ptr<CDibSection> dib = CreateDibSection(width, height, 24);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const COLORREF c = color(x, y);
            // Surface pixels are stored blue, green, red, the reverse of the order in which RGB
            // takes its arguments.
            std::uint8_t* p = dib->Row(y) + 3 * x;
            p[0] = GetBValue(c);
            p[1] = GetGValue(c);
            p[2] = GetRValue(c);
        }
    return dib;
}

COLORREF PixelOf(const CDibSection& dib, int x, int y) {
    const int bits = dib.BitsPerPixel();
    const std::uint8_t* row = dib.Row(y);
    if (bits >= 24) {
        const std::uint8_t* p = row + static_cast<std::size_t>(x) * (bits / 8);
        return RGB(p[2], p[1], p[0]);
    }
    // Palette depths pack the leftmost pixel into the highest bits. At 4 bits, x = 3 reads byte 1
    // with shift 0, the low half; at 1 bit, x = 10 reads byte 1 with shift 5.
    const int perByte = 8 / bits;
    const int index =
        (row[x / perByte] >> ((perByte - 1 - x % perByte) * bits)) & ((1 << bits) - 1);
    // at() throws when an index lies beyond the palette, so a bad pixel value fails the test
    // instead of reading stray memory.
    const RGBQUAD& c = dib.palette.at(static_cast<std::size_t>(index));
    return RGB(c.rgbRed, c.rgbGreen, c.rgbBlue);
}

double MeanDifference(const CDibSection& a, const CDibSection& b) {
    EXPECT_EQ(a.Width(), b.Width());
    EXPECT_EQ(a.Height(), b.Height());
    double sum = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x) {
            const COLORREF p = PixelOf(a, x, y), q = PixelOf(b, x, y);
            sum += std::abs(GetRValue(p) - GetRValue(q)) + std::abs(GetGValue(p) - GetGValue(q)) +
                   std::abs(GetBValue(p) - GetBValue(q));
        }
    return sum / (3.0 * a.Width() * a.Height());
}
