// SPDX-License-Identifier: GPL-3.0-or-later
#include "rastella/kit/simple/pixel_helpers.h"

#include "rastella/kit/codec_reader.h"

namespace {
// The same limit CreateDibSection applies.
constexpr std::uint64_t kMaxDibBytes = std::uint64_t{1} << 30;
} // namespace

bool FitsInDib(std::int64_t width, std::int64_t height, int bitsPerPixel) {
    if (!WithinPixelLimit(width, height) || width > INT32_MAX || height > INT32_MAX)
        return false;
    // Rows are padded to whole 32-bit words: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4
    // words, so 16 bytes.
    const std::uint64_t stride =
        ((static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(bitsPerPixel) + 31) / 32) *
        4;
    // Dividing the limit avoids a product of stride and height that could overflow; a height of
    // 1024 leaves 1 MiB for each row.
    return stride <= kMaxDibBytes / static_cast<std::uint64_t>(height);
}

std::unique_ptr<CDibSection> CreatePaletteDib(int width, int height, int bitsPerPixel,
                                              const std::vector<RGBQUAD>& colours) {
    auto dib = CreateDibSection(width, height, bitsPerPixel);
    if (!dib)
        return nullptr;
    const std::size_t entries = std::size_t{1} << bitsPerPixel;
    dib->palette.assign(entries, RGBQUAD{0, 0, 0, 0});
    // Stops at whichever list is shorter, so surplus colours are dropped: a 4-bit DIB takes at
    // most 16.
    for (std::size_t i = 0; i < colours.size() && i < entries; ++i)
        dib->palette[i] = colours[i];
    // Must match the length of the palette, which holds the black filler entries too.
    dib->bmih.biClrUsed = static_cast<DWORD>(entries);
    return dib;
}

std::vector<RGBQUAD> GreyRamp() {
    std::vector<RGBQUAD> ramp(256);
    for (int i = 0; i < 256; ++i) {
        const auto v = static_cast<std::uint8_t>(i);
        ramp[static_cast<std::size_t>(i)] = MakeRgbQuad(v, v, v);
    }
    return ramp;
}
