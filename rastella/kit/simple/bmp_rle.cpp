// SPDX-License-Identifier: GPL-3.0-or-later
#include "rastella/kit/simple/bmp_rle.h"

#include "rastella/kit/pixel_access.h"
#include "rastella/kit/simple/pixel_helpers.h"

#include <algorithm>
#include <cstring>

namespace {
// Decodes a run-length coded pixel stream straight into the rows of a DIB. ExpandBmpRle tracks a
// position x, y in the file's row order, reads the stream as count and code bytes, and hands each
// pixel to CRlePainter, which finds the DIB row and stores the pixel at the DIB's depth. A stream
// that runs out is accepted only once the last row has been reached.
constexpr std::uint8_t kEscape = 0;
constexpr std::uint8_t kEndOfLine = 0;
constexpr std::uint8_t kEndOfBitmap = 1;
constexpr std::uint8_t kDelta = 2;

// Writes pixels into the rows of the DIB, counting rows in the file's order.
class CRlePainter {
  public:
    CRlePainter(CDibSection& dib, bool topDown) : m_dib(dib), m_bTopDown(topDown) {}

    // Pixel i of a run: RLE4 alternates the two nibbles of its byte.
    void Put(int x, int y, const std::uint8_t* value, int i) {
        // Bottom-up files start with the lowest row: with 10 rows, file row 0 goes to row 9. y
        // must be below Height(), which the loop in ExpandBmpRle ensures.
        std::uint8_t* row = m_dib.Row(m_bTopDown ? y : m_dib.Height() - 1 - y);
        switch (m_dib.BitsPerPixel()) {
        case 24:
            std::memcpy(row + static_cast<std::size_t>(x) * 3, value, 3);
            break;
        case 4:
            // The nibble follows the position in the run, not x, so a run starting at an odd x
            // still begins with nibble 0.
            SetPaletteIndex(row, x, 4, PaletteIndexAt(value, i & 1, 4));
            break;
        default:
            row[x] = value[0];
            break;
        }
    }

  private:
    CDibSection& m_dib;
    bool m_bTopDown;
};
} // namespace

bool ExpandBmpRle(CByteView data, const CBmpLayout& layout, CDibSection& dib) {
    const int width = dib.Width();
    const int height = dib.Height();
    const bool nibbles = layout.coding == EDibCoding::Rle4;
    const std::size_t pixelBytes = layout.coding == EDibCoding::Rle24 ? 3 : 1;
    CRlePainter painter(dib, layout.bTopDown);
    CByteCursor in(data);
    int x = 0;
    int y = 0;
    while (y < height) {
        std::uint8_t count = 0;
        std::uint8_t code = 0;
        if (!in.Next(count))
            return y == height - 1;
        if (count != kEscape) {
            const std::uint8_t* value = nullptr;
            if (!in.Take(pixelBytes, value))
                return y == height - 1;
            for (int i = 0; i < count && x < width; ++i, ++x)
                painter.Put(x, y, value, i);
            continue;
        }
        if (!in.Next(code))
            return y == height - 1;
        if (code == kEndOfLine) {
            x = 0;
            ++y;
        } else if (code == kEndOfBitmap) {
            return true;
        } else if (code == kDelta) {
            std::uint8_t dx = 0;
            std::uint8_t dy = 0;
            if (!in.Next(dx) || !in.Next(dy))
                return y == height - 1;
            // x may equal width, which draws nothing until an end of line resets it. A jump of y
            // past the last row ends the loop and counts as success.
            x = std::min(x + dx, width);
            y += dy;
        } else {
            // A literal run of `code` pixels, padded to a 16-bit boundary.
            const std::size_t bytes = nibbles ? (code + 1u) / 2 : code * pixelBytes;
            // Five RLE4 pixels take (5 + 1) / 2 = 3 bytes and one of padding. The whole run is
            // taken before drawing, so pixels cut off at the row's end cannot shift the codes that
            // follow.
            const std::uint8_t* literal = nullptr;
            if (!in.Take(bytes, literal))
                return y == height - 1;
            for (int i = 0; i < code && x < width; ++i, ++x)
                painter.Put(x, y, nibbles ? literal + i / 2 : literal + i * pixelBytes, i);
            if (bytes & 1)
                in.Skip(1);
        }
    }
    return true;
}
