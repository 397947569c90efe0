// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/drawing/gdi_draw.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {
// Fills rectangles and draws lines straight into the rows of the bitmap selected into a device
// context. FillRect and LineTo clip to the bitmap and pass what is left as horizontal spans to
// CPixelPainter, which knows how each depth stores a colour and looks up the palette index once,
// when it is built. MoveToEx and LineTo share the context's current position, so successive LineTo
// calls draw a connected path.
int NearestPaletteIndex(const CDibSection& dib, COLORREF color) {
    int best = 0;
    long bestDistance = std::numeric_limits<long>::max();
    for (std::size_t i = 0; i < dib.palette.size(); ++i) {
        const RGBQUAD& c = dib.palette[i];
        const long dr = c.rgbRed - GetRValue(color);
        const long dg = c.rgbGreen - GetGValue(color);
        const long db = c.rgbBlue - GetBValue(color);
        const long distance = dr * dr + dg * dg + db * db;
        // Strictly less keeps the first of equally near entries; an empty palette leaves index 0.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<int>(i);
        }
    }
    return best;
}

// Writes one colour into pixels of a bitmap, whatever its depth.
class CPixelPainter {
  public:
    CPixelPainter(CDibSection& dib, COLORREF color)
        : m_dib(dib), m_color(color),
          m_nIndex(dib.BitsPerPixel() <= 8 ? NearestPaletteIndex(dib, color) : 0) {}

    // Paints columns x0 up to but not including x1 of row y. Nothing is checked here, so callers
    // must clip first.
    void Span(int y, int x0, int x1) {
        std::uint8_t* row = m_dib.Row(y);
        switch (m_dib.BitsPerPixel()) {
        case 24:
        case 32: {
            const int bytes = m_dib.BitsPerPixel() / 8;
            for (std::uint8_t* p = row + static_cast<std::size_t>(x0) * bytes;
                 p < row + static_cast<std::size_t>(x1) * bytes; p += bytes) {
                p[0] = GetBValue(m_color);
                p[1] = GetGValue(m_color);
                p[2] = GetRValue(m_color);
                if (bytes == 4)
                    p[3] = 0;
            }
            break;
        }
        case 8:
            std::fill(row + x0, row + x1, static_cast<std::uint8_t>(m_nIndex));
            break;
        default: {
            const int bits = m_dib.BitsPerPixel();
            const int perByte = 8 / bits;
            const int mask = (1 << bits) - 1;
            for (int x = x0; x < x1; ++x) {
                // The leftmost pixel sits in the highest bits. At 4 bits, x = 0 gives shift 4 and
                // x = 1 gives shift 0; at 1 bit, x = 10 lies in byte 1 with shift 5.
                const int shift = (perByte - 1 - x % perByte) * bits;
                std::uint8_t& b = row[x / perByte];
                // Only this pixel's bits are cleared and set, so its neighbours in the byte keep
                // their values.
                b = static_cast<std::uint8_t>((b & ~(mask << shift)) |
                                              ((m_nIndex & mask) << shift));
            }
        }
        }
    }

  private:
    CDibSection& m_dib;
    COLORREF m_color;
    int m_nIndex;
};
} // namespace

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
    if (!dc || !dc->m_pBitmap || !rect || !brush)
        return 0;
    CDibSection& dib = *dc->m_pBitmap;
    const int left = std::max<LONG>(rect->left, 0);
    const int top = std::max<LONG>(rect->top, 0);
    const int right = std::min<LONG>(rect->right, dib.Width());
    const int bottom = std::min<LONG>(rect->bottom, dib.Height());
    CPixelPainter painter(dib, brush->m_crColor);
    // A rectangle that is inverted or wholly outside ends up with no rows or no columns here;
    // nothing is painted and the call still returns 1.
    for (int y = top; y < bottom && left < right; ++y)
        painter.Span(y, left, right);
    return 1;
}

BOOL MoveToEx(HDC dc, int x, int y, POINT* previous) {
    if (!dc)
        return FALSE;
    if (previous)
        *previous = dc->m_ptCurrent;
    dc->m_ptCurrent = POINT{x, y};
    return TRUE;
}

BOOL LineTo(HDC dc, int x, int y) {
    if (!dc)
        return FALSE;
    const POINT from = dc->m_ptCurrent;
    // The position moves before the test below, so it advances even when there is no bitmap or the
    // pen draws nothing.
    dc->m_ptCurrent = POINT{x, y};
    const COLORREF color = dc->m_pPen ? dc->m_pPen->m_crColor : RGB(0, 0, 0);
    if (!dc->m_pBitmap || (dc->m_pPen && dc->m_pPen->m_nStyle == PS_NULL))
        return TRUE;
    CDibSection& dib = *dc->m_pBitmap;
    CPixelPainter painter(dib, color);
    // Bresenham over 64-bit steps so that far-away end points cannot overflow.
    long long cx = from.x, cy = from.y;
    const long long dx = std::llabs(static_cast<long long>(x) - cx);
    // Held as a negative length so that one error value serves both axes: a step in x adds dy and
    // lowers it, a step in y adds dx and raises it.
    const long long dy = -std::llabs(static_cast<long long>(y) - cy);
    const int sx = cx < x ? 1 : -1;
    const int sy = cy < y ? 1 : -1;
    long long error = dx + dy;
    // From (0, 0) to (3, 1), dx is 3, dy is -1 and error starts at 2; the pixels painted are (0,
    // 0), (1, 0) and (2, 1).
    while (cx != x || cy != y) {
        if (cx >= 0 && cy >= 0 && cx < dib.Width() && cy < dib.Height())
            painter.Span(static_cast<int>(cy), static_cast<int>(cx), static_cast<int>(cx) + 1);
        // Both tests use the value from before either step, so one round can move diagonally.
        const long long twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            cx += sx;
        }
        if (twice <= dx) {
            error += dx;
            cy += sy;
        }
    }
    return TRUE;
}
