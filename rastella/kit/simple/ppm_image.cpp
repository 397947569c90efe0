// SPDX-License-Identifier: GPL-3.0-or-later
#include "rastella/kit/simple/ppm_image.h"

#include "rastella/kit/simple/pixel_helpers.h"

#include <algorithm>

namespace {
// Turns a binary PPM into a 24-bit DIB. DecodePpm checks the two magic bytes, then calls
// ReadNumber for width, height and top sample value in that order, with pos carried from one call
// to the next. Nothing is allocated until the size fits a DIB and all samples are known to be
// present.
bool IsSpace(std::uint8_t c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Reads one header number, skipping blanks and "#" comments before it.
bool ReadNumber(CByteView bytes, std::size_t& pos, std::int64_t& value) {
    for (;;) {
        while (pos < bytes.Size() && IsSpace(bytes.U8(pos)))
            ++pos;
        if (pos >= bytes.Size() || bytes.U8(pos) != '#')
            break;
        while (pos < bytes.Size() && bytes.U8(pos) != '\n' && bytes.U8(pos) != '\r')
            ++pos;
    }
    value = 0;
    const std::size_t start = pos;
    // At most nine digits are taken, which keeps value below 1,000,000,000.
    for (; pos < bytes.Size() && bytes.U8(pos) >= '0' && bytes.U8(pos) <= '9' && pos - start < 9;
         ++pos)
        value = value * 10 + (bytes.U8(pos) - '0');
    return pos > start;
}
} // namespace

std::unique_ptr<CDibSection> DecodePpm(CByteView bytes) {
    if (bytes.U8(0) != 'P' || bytes.U8(1) != '6')
        return nullptr;
    std::size_t pos = 2;
    std::int64_t width = 0, height = 0, top = 0;
    if (!ReadNumber(bytes, pos, width) || !ReadNumber(bytes, pos, height) ||
        !ReadNumber(bytes, pos, top) || top <= 0 || top > 255 || !IsSpace(bytes.U8(pos)) ||
        !FitsInDib(width, height, 24))
        return nullptr;
    ++pos; // the one blank that ends the header
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
    // The only length check on the samples; the loops below read through src without one.
    if (!bytes.Has(pos, rowBytes * static_cast<std::size_t>(height)))
        return nullptr;
    auto dib = CreateDibSection(static_cast<int>(width), static_cast<int>(height), 24);
    if (!dib)
        return nullptr;
    const auto scale = [top](std::uint8_t v) {
        // Stretches 0..top to 0..255: with top 15, a 7 becomes 7 * 255 / 15 = 119. The min keeps a
        // sample above top from overflowing the byte.
        return static_cast<std::uint8_t>(std::min<std::int64_t>(v, top) * 255 / top);
    };
    const std::uint8_t* src = bytes.Data() + pos;
    for (int y = 0; y < dib->Height(); ++y) {
        std::uint8_t* dst = dib->Row(y);
        // PPM rows have no padding, so src runs on across rows while dst starts afresh at each DIB
        // row. Red and blue swap places.
        for (std::size_t x = 0; x < rowBytes; x += 3, src += 3) {
            dst[x] = scale(src[2]);
            dst[x + 1] = scale(src[1]);
            dst[x + 2] = scale(src[0]);
        }
    }
    return dib;
}
