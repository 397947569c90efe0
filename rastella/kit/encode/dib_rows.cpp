// SPDX-License-Identifier: GPL-3.0-or-later
#include "rastella/kit/encode/dib_rows.h"

#include <cstring>

// Turns rows of any depth into plain BGR or RGBA bytes. Both row readers take 24-bit and 32-bit
// pixels straight from the row and look up other depths through PaletteIndexAt and PaletteColor.
// ToBgr24 runs ReadRowBgr over each row of a new picture. The readers rely on the caller for a
// valid y and for room for the whole width.
RGBQUAD PaletteColor(const CDibSection& dib, int index) {
    if (index >= 0 && static_cast<std::size_t>(index) < dib.palette.size())
        return dib.palette[static_cast<std::size_t>(index)];
    return RGBQUAD{0, 0, 0, 0};
}

void ReadRowBgr(const CDibSection& dib, int y, std::uint8_t* bgr) {
    const std::uint8_t* row = dib.Row(y);
    const int width = dib.Width();
    switch (dib.BitsPerPixel()) {
    case 24:
        // Copies the pixels without the row's padding: 5 pixels give 15 bytes, though a DIB row
        // for them takes 16.
        std::memcpy(bgr, row, static_cast<std::size_t>(width) * 3);
        return;
    case 32:
        for (int x = 0; x < width; ++x, row += 4, bgr += 3) {
            bgr[0] = row[0];
            bgr[1] = row[1];
            bgr[2] = row[2];
        }
        return;
    default:
        for (int x = 0; x < width; ++x, bgr += 3) {
            const RGBQUAD c = PaletteColor(dib, PaletteIndexAt(row, x, dib.BitsPerPixel()));
            bgr[0] = c.rgbBlue;
            bgr[1] = c.rgbGreen;
            bgr[2] = c.rgbRed;
        }
        return;
    }
}

void ReadRowRgba(const CDibSection& dib, int y, std::uint8_t* rgba) {
    const std::uint8_t* row = dib.Row(y);
    const int width = dib.Width();
    const int bits = dib.BitsPerPixel();
    if (bits == 24 || bits == 32) {
        const int step = bits / 8;
        for (int x = 0; x < width; ++x, row += step, rgba += 4) {
            rgba[0] = row[2];
            rgba[1] = row[1];
            rgba[2] = row[0];
            // The fourth byte of a 32-bit pixel is not read, so each pixel comes out opaque.
            rgba[3] = 255;
        }
        return;
    }
    for (int x = 0; x < width; ++x, rgba += 4) {
        const RGBQUAD c = PaletteColor(dib, PaletteIndexAt(row, x, bits));
        rgba[0] = c.rgbRed;
        rgba[1] = c.rgbGreen;
        rgba[2] = c.rgbBlue;
        rgba[3] = 255;
    }
}

std::unique_ptr<CDibSection> ToBgr24(const CDibSection& dib) {
    auto copy = CreateDibSection(dib.Width(), dib.Height(), 24);
    if (!copy)
        return nullptr;
    // A new picture does not know the source's resolution, so it is carried over by hand.
    copy->bmih.biXPelsPerMeter = dib.bmih.biXPelsPerMeter;
    copy->bmih.biYPelsPerMeter = dib.bmih.biYPelsPerMeter;
    for (int y = 0; y < dib.Height(); ++y)
        ReadRowBgr(dib, y, copy->Row(y));
    return copy;
}
