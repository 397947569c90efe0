// SPDX-License-Identifier: GPL-3.0-or-later
#include "rastella/kit/tiff_samples.h"

#include "rastella/kit/pixel_access.h"
#include "rastella/kit/zeroed_buffer.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {
// Turns the samples of a TIFF directory into an 8-bit or 24-bit bitmap. CSampleRows first holds
// all decoded planes, filled through ReadTiffPlanes; then each output row is built from them by
// PixelColor or, for ink samples with a profile, by the profile itself. Any alpha is blended last.
// This limit covers the decoded samples of all planes together.
constexpr std::size_t kMaxSampleBytes = std::size_t{1} << 30;

// Samples of other depths are packed with the highest bit first and may cross byte borders. At 4
// bits, index 3 starts at bit 12, so it is the low half of byte 1.
std::uint32_t SampleAt(const std::uint8_t* row, std::size_t index, int bits) {
    if (bits == 8)
        return row[index];
    if (bits == 16) { // libtiff hands 16-bit samples over in the machine's byte order
        std::uint16_t v = 0;
        // Copied rather than read through a cast pointer, as the row need not be aligned for
        // 16-bit access.
        std::memcpy(&v, row + 2 * index, 2);
        return v;
    }
    std::uint32_t value = 0;
    const std::size_t first = index * bits;
    for (int b = 0; b < bits; ++b) {
        const std::size_t bit = first + b;
        value = value << 1 | ((row[bit >> 3] >> (7 - (bit & 7))) & 1);
    }
    return value;
}

// Keeps the whole picture in memory, because planar files deliver one complete plane after another
// and a pixel needs its samples from all of them. The layout is held by reference and must outlive
// this object.
class CSampleRows {
  public:
    explicit CSampleRows(const CTiffSampleLayout& layout)
        : m_layout(layout), m_nMax((1u << layout.geometry.nBits) - 1),
          m_arrPlanes(static_cast<std::size_t>(layout.geometry.nPlanes)) {
        for (ZeroedBuffer<std::uint8_t>& plane : m_arrPlanes) {
            plane =
                AllocateZeroed<std::uint8_t>(layout.geometry.RowBytes() * layout.geometry.nHeight);
            // Running out of memory here throws, while the other failures of DecodeTiffSamples
            // return null.
            if (!plane)
                throw std::bad_alloc();
        }
    }

    // Serves both sides: ReadTiffPlanes writes to these rows, and Raw reads from them.
    std::uint8_t* Row(int plane, std::uint32_t y) {
        return m_arrPlanes[static_cast<std::size_t>(plane)].get() +
               m_layout.geometry.RowBytes() * y;
    }

    // Sample s of pixel x in row y, as read.
    std::uint32_t Raw(std::uint32_t y, std::uint32_t x, int s) {
        // In planar data the sample number picks the plane and x is the index. Interleaved, both
        // go into the index: with 3 samples, sample 1 of pixel 2 is at 2 * 3 + 1 = 7.
        if (m_layout.geometry.nPlanes > 1)
            return SampleAt(Row(s, y), x, m_layout.geometry.nBits);
        return SampleAt(Row(0, y), static_cast<std::size_t>(x) * m_layout.nSamples + s,
                        m_layout.geometry.nBits);
    }

    // The same scaled to 0..255.
    int Scaled(std::uint32_t y, std::uint32_t x, int s) {
        // Adding half of the maximum rounds to the nearest value. At 4 bits a 7 becomes (7 * 255 +
        // 7) / 15 = 119. The product is taken in 64 bits so that deep samples do not overflow.
        const std::uint32_t v = Raw(y, x, s);
        return m_nMax == 255
                   ? static_cast<int>(v)
                   : static_cast<int>((static_cast<std::uint64_t>(v) * 255 + m_nMax / 2) / m_nMax);
    }

  private:
    const CTiffSampleLayout& m_layout;
    std::uint32_t m_nMax;
    std::vector<ZeroedBuffer<std::uint8_t>> m_arrPlanes;
};

// Blue, green, red of one pixel, before alpha.
void PixelColor(CSampleRows& rows, const CTiffSampleLayout& layout, std::uint32_t y,
                std::uint32_t x, int bgr[3]) {
    switch (layout.nPhotometric) {
    case PHOTOMETRIC_PALETTE: {
        const std::uint32_t index = rows.Raw(y, x, 0);
        // An index past the palette's end gives black.
        const RGBQUAD c = index < layout.arrPalette.size() ? layout.arrPalette[index] : RGBQUAD{};
        bgr[0] = c.rgbBlue;
        bgr[1] = c.rgbGreen;
        bgr[2] = c.rgbRed;
        return;
    }
    case PHOTOMETRIC_RGB:
        bgr[0] = rows.Scaled(y, x, 2);
        bgr[1] = rows.Scaled(y, x, 1);
        bgr[2] = rows.Scaled(y, x, 0);
        return;
    case PHOTOMETRIC_SEPARATED: {
        // Inks darken, so each is inverted and then scaled by what black leaves. With black at 55,
        // k is 200, and a colour without ink comes out as 200. This is the plain formula for
        // pictures without a profile.
        const int k = 255 - rows.Scaled(y, x, 3);
        bgr[0] = ((255 - rows.Scaled(y, x, 2)) * k + 127) / 255;
        bgr[1] = ((255 - rows.Scaled(y, x, 1)) * k + 127) / 255;
        bgr[2] = ((255 - rows.Scaled(y, x, 0)) * k + 127) / 255;
        return;
    }
    default: {
        int v = rows.Scaled(y, x, 0);
        // Here zero stands for white, so the scale is turned round.
        if (layout.nPhotometric == PHOTOMETRIC_MINISWHITE)
            v = 255 - v;
        bgr[0] = bgr[1] = bgr[2] = v;
    }
    }
}
} // namespace

std::unique_ptr<CDibSection> DecodeTiffSamples(TIFF* tif, const CTiffSampleLayout& layout) {
    const CTiffGeometry& g = layout.geometry;
    // Dividing the limit by the height, rather than multiplying by it, keeps a huge height from
    // overflowing the test.
    if (g.RowBytes() == 0 || g.RowBytes() * g.nPlanes > kMaxSampleBytes / g.nHeight)
        return nullptr;
    std::unique_ptr<CDibSection> dib =
        CreateDibSection(static_cast<int>(g.nWidth), static_cast<int>(g.nHeight), layout.DibBits());
    if (!dib)
        return nullptr;
    CSampleRows rows(layout);
    if (!ReadTiffPlanes(tif, g, [&](int plane, std::uint32_t y) { return rows.Row(plane, y); }))
        return nullptr;
    if (layout.DibBits() == 8) {
        // The pixels will be grey levels that index this ramp. A profile is therefore applied to
        // the 256 entries, not to each pixel.
        dib->palette.resize(256);
        for (int i = 0; i < 256; ++i)
            dib->palette[static_cast<std::size_t>(i)] =
                RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0};
        dib->bmih.biClrUsed = 256;
        if (layout.pConversion)
            layout.pConversion->ConvertPalette(dib->palette.data(), dib->palette.size());
    }
    const CSrgbConversion* conversion = layout.pConversion.get();
    // Four-ink pictures with a profile bypass PixelColor, since the profile needs the inks
    // themselves and not colours already worked out from them.
    const bool cmykProfile = conversion && layout.nPhotometric == PHOTOMETRIC_SEPARATED;
    std::vector<std::uint8_t> cmyk(cmykProfile ? std::size_t{4} * g.nWidth : 0);
    for (std::uint32_t y = 0; y < g.nHeight; ++y) {
        std::uint8_t* out = dib->Row(static_cast<int>(y));
        if (layout.DibBits() == 8) {
            for (std::uint32_t x = 0; x < g.nWidth; ++x) {
                int bgr[3];
                PixelColor(rows, layout, y, x, bgr);
                // The three values are equal for grey, so one is enough as the index. Rows of this
                // kind skip the alpha step.
                out[x] = static_cast<std::uint8_t>(bgr[0]);
            }
            continue;
        }
        // Colours first, a row at a time through the profile; alpha after, over sRGB white.
        if (cmykProfile) {
            for (std::uint32_t x = 0; x < g.nWidth; ++x)
                for (int s = 0; s < 4; ++s)
                    cmyk[4 * x + s] = static_cast<std::uint8_t>(rows.Scaled(y, x, s));
            conversion->ToBgr(cmyk.data(), out, g.nWidth);
        } else {
            for (std::uint32_t x = 0; x < g.nWidth; ++x) {
                int bgr[3];
                PixelColor(rows, layout, y, x, bgr);
                for (int c = 0; c < 3; ++c)
                    out[3 * x + c] = static_cast<std::uint8_t>(std::clamp(bgr[c], 0, 255));
            }
            // Converts the row in place, while it still holds colours untouched by alpha.
            if (conversion)
                ConvertBgrPixels(*conversion, out, g.nWidth, 3);
        }
        // A negative nAlpha means there is no alpha sample; otherwise it is the sample's number
        // within the pixel.
        if (layout.nAlpha < 0)
            continue;
        for (std::uint32_t x = 0; x < g.nWidth; ++x) {
            const int a = rows.Scaled(y, x, layout.nAlpha);
            for (int c = 0; c < 3; ++c) {
                std::uint8_t& v = out[3 * x + c];
                // Associated colours are already multiplied by their alpha, so only the white
                // share is added: 100 at alpha 128 gives 100 + 127 = 227. The cap catches colours
                // larger than their alpha allows.
                v = layout.bAssociatedAlpha ? static_cast<std::uint8_t>(std::min(255, v + 255 - a))
                                            : OverWhite(v, a);
            }
        }
    }
    return dib;
}
