// SPDX-License-Identifier: GPL-3.0-or-later
#include "rastella/kit/encode/rotation.h"

#include "rastella/kit/encode/dib_rows.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace {

// Turns a picture counter-clockwise by an angle in hundredths of a degree. RotateDib brings the
// angle into one full turn and picks the route: TurnQuarters moves pixels unchanged and keeps
// depth and palette, while TurnBilinear resamples into a larger 24-bit canvas and paints the
// uncovered corners with the fill colour.
constexpr int kQuarterTurn = 9000;
constexpr int kFullTurn = 36000;

void CopyPixel(const CDibSection& from, int fx, int fy, CDibSection& to, int tx, int ty) {
    const int bits = from.BitsPerPixel();
    // Pixels of 1 or 4 bits share a byte with their neighbours, so they go through the index
    // helpers instead of a byte copy.
    if (bits < 8) {
        SetPaletteIndex(to.Row(ty), tx, bits, PaletteIndexAt(from.Row(fy), fx, bits));
        return;
    }
    const int bytes = bits / 8;
    std::memcpy(to.Row(ty) + tx * bytes, from.Row(fy) + fx * bytes,
                static_cast<std::size_t>(bytes));
}

// Quarter turns counter-clockwise (1, 2 or 3) or a plain copy (0).
std::unique_ptr<CDibSection> TurnQuarters(const CDibSection& image, int quarters) {
    const int w = image.Width(), h = image.Height();
    const bool sideways = quarters % 2 != 0;
    auto turned = CreateDibSection(sideways ? h : w, sideways ? w : h, image.BitsPerPixel());
    if (!turned)
        return nullptr;
    turned->palette = image.palette;
    turned->bmih.biClrUsed = image.bmih.biClrUsed;
    // A sideways turn swaps the axes, so the two resolutions swap with them.
    turned->bmih.biXPelsPerMeter =
        sideways ? image.bmih.biYPelsPerMeter : image.bmih.biXPelsPerMeter;
    turned->bmih.biYPelsPerMeter =
        sideways ? image.bmih.biXPelsPerMeter : image.bmih.biYPelsPerMeter;
    if (quarters == 0) {
        turned->bits = image.bits;
        return turned;
    }
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            switch (quarters) {
            case 1:
                // In a picture 3 wide, the top right pixel (2, 0) lands at (0, 0), the top left.
                CopyPixel(image, x, y, *turned, y, w - 1 - x);
                break;
            case 2:
                CopyPixel(image, x, y, *turned, w - 1 - x, h - 1 - y);
                break;
            default:
                // Three quarters counter-clockwise is one clockwise: the top left pixel lands at
                // (h - 1, 0), the top right.
                CopyPixel(image, x, y, *turned, h - 1 - y, x);
                break;
            }
        }
    }
    return turned;
}

// Canvas side for a turned extent; the small allowance keeps 100.0000001 from becoming 101.
int CanvasSide(double extent) {
    return std::max(1, static_cast<int>(std::ceil(extent - 1e-6)));
}

std::unique_ptr<CDibSection> TurnBilinear(const CDibSection& image, int hundredths, COLORREF fill) {
    std::unique_ptr<CDibSection> converted;
    const CDibSection* source = &image;
    if (image.BitsPerPixel() != 24) {
        converted = ToBgr24(image);
        if (!converted)
            return nullptr;
        source = converted.get();
    }
    const double angle = hundredths / 100.0 * std::numbers::pi / 180.0;
    const double c = std::cos(angle), s = std::sin(angle);
    const int w = source->Width(), h = source->Height();
    // The canvas is the bounding box of the turned picture: 100 x 50 at 45 degrees spans about
    // 106.07 both ways, giving 107 x 107.
    const int outW = CanvasSide(w * std::fabs(c) + h * std::fabs(s));
    const int outH = CanvasSide(w * std::fabs(s) + h * std::fabs(c));
    auto turned = CreateDibSection(outW, outH, 24);
    if (!turned)
        return nullptr;
    turned->bmih.biXPelsPerMeter = image.bmih.biXPelsPerMeter;
    turned->bmih.biYPelsPerMeter = image.bmih.biYPelsPerMeter;

    const std::uint8_t fillBgr[3] = {GetBValue(fill), GetGValue(fill), GetRValue(fill)};
    // Neighbours outside the source count as fill colour, which blends the picture's edges softly
    // into the background.
    auto at = [&](int x, int y) -> const std::uint8_t* {
        if (x < 0 || y < 0 || x >= w || y >= h)
            return fillBgr;
        return source->Row(y) + x * 3;
    };
    for (int j = 0; j < outH; ++j) {
        std::uint8_t* out = turned->Row(j);
        const double dy = j + 0.5 - outH / 2.0;
        // Source position of each pixel centre, in the source's pixel-index coordinates: the
        // inverse of the on-screen counter-clockwise turn.
        double fx = (0.5 - outW / 2.0) * c - dy * s + w / 2.0 - 0.5;
        double fy = (0.5 - outW / 2.0) * s + dy * c + h / 2.0 - 0.5;
        // One step right on the canvas moves the source position by (c, s), so the full formula is
        // needed only at the start of each row.
        for (int i = 0; i < outW; ++i, fx += c, fy += s, out += 3) {
            // At or beyond these limits none of the four neighbours can contribute; between -1 and
            // 0 the first row or column still does.
            if (fx <= -1.0 || fy <= -1.0 || fx >= w || fy >= h) {
                std::memcpy(out, fillBgr, 3);
                continue;
            }
            // floor is needed because a cast rounds towards zero: -0.3 must give column -1 with a
            // weight of 0.7 for column 0.
            const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
            const double tx = fx - x0, ty = fy - y0;
            const std::uint8_t* p00 = at(x0, y0);
            const std::uint8_t* p10 = at(x0 + 1, y0);
            const std::uint8_t* p01 = at(x0, y0 + 1);
            const std::uint8_t* p11 = at(x0 + 1, y0 + 1);
            for (int k = 0; k < 3; ++k) {
                const double top = p00[k] + (p10[k] - p00[k]) * tx;
                const double bottom = p01[k] + (p11[k] - p01[k]) * tx;
                // The result lies between the four samples, so it fits a byte, and adding 0.5
                // rounds it: 12.5 becomes 13.
                out[k] = static_cast<std::uint8_t>(top + (bottom - top) * ty + 0.5);
            }
        }
    }
    return turned;
}

} // namespace

std::unique_ptr<CDibSection> RotateDib(const CDibSection& image, int hundredthsOfDegree,
                                       COLORREF fill) {
    if (image.Width() <= 0 || image.Height() <= 0)
        return nullptr;
    // The remainder keeps the sign of the angle, so -9000 stays negative and becomes 27000, which
    // is three quarters; 45000 becomes 9000.
    int angle = hundredthsOfDegree % kFullTurn;
    if (angle < 0)
        angle += kFullTurn;
    if (angle % kQuarterTurn == 0)
        return TurnQuarters(image, angle / kQuarterTurn);
    return TurnBilinear(image, angle, fill);
}
