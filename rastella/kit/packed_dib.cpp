// SPDX-License-Identifier: GPL-3.0-or-later
#include "rastella/kit/packed_dib.h"

#include "rastella/kit/pixel_access.h"

#include <cstring>

namespace {
constexpr std::uint32_t kBiBitfields = 3;

std::uint32_t U32(const std::uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t U16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
} // namespace

std::unique_ptr<CDibSection> ParsePackedDib(const std::uint8_t* bytes, std::size_t size) noexcept {
    if (!bytes || size < 40)
        return nullptr;
    const std::uint32_t headerSize = U32(bytes);
    const std::int32_t width = static_cast<std::int32_t>(U32(bytes + 4));
    const std::int32_t signedHeight = static_cast<std::int32_t>(U32(bytes + 8));
    const int bits = U16(bytes + 14);
    const std::uint32_t compression = U32(bytes + 16);
    const std::uint32_t colorsUsed = U32(bytes + 32);
    if (headerSize < 40 || headerSize > size || width <= 0 || signedHeight == 0 ||
        signedHeight == INT32_MIN)
        return nullptr;
    const bool masked = compression == kBiBitfields && (bits == 16 || bits == 32);
    if (compression != 0 && !masked)
        return nullptr;
    const int height = signedHeight < 0 ? -signedHeight : signedHeight;
    const int outBits = bits <= 8 ? bits : 24;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return nullptr;

    std::size_t offset = headerSize;
    // Red, green, blue: 5-5-5 and 8-8-8 unless the DIB gives its own masks, which follow a
    // plain header and are part of the larger ones.
    std::uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};
    if (bits == 32) {
        masks[0] = 0xFF0000;
        masks[1] = 0xFF00;
        masks[2] = 0xFF;
    }
    if (masked) {
        const std::size_t at = 40;
        if (at + 12 > size)
            return nullptr;
        for (int i = 0; i < 3; ++i)
            masks[i] = U32(bytes + at + 4 * i);
        if (headerSize == 40)
            offset += 12;
    }
    std::size_t colors = 0;
    if (bits <= 8)
        colors = colorsUsed ? colorsUsed : (std::size_t{1} << bits);
    else
        colors = colorsUsed; // an optional table that direct-colour pixels do not use
    if (colors > 256 && bits <= 8)
        return nullptr;
    if (colors > (size - offset) / 4)
        return nullptr;
    const std::uint8_t* table = bytes + offset;
    offset += colors * 4;
    if (!DibSizeAcceptable(width, height, outBits))
        return nullptr;
    const std::size_t stride = CDibSection::StrideFor(width, bits);
    if (stride == 0 || (size - offset) / stride < static_cast<std::size_t>(height))
        return nullptr;

    std::unique_ptr<CDibSection> dib = CreateDibSection(width, height, outBits);
    if (!dib)
        return nullptr;
    try {
        if (bits <= 8) {
            for (std::size_t i = 0; i < colors; ++i)
                dib->palette.push_back(
                    RGBQUAD{table[4 * i], table[4 * i + 1], table[4 * i + 2], 0});
            dib->bmih.biClrUsed = static_cast<DWORD>(colors);
        }
    } catch (...) {
        return nullptr;
    }
    CMaskedChannel red, green, blue;
    if (!MakeMaskedChannel(masks[0], red) || !MakeMaskedChannel(masks[1], green) ||
        !MakeMaskedChannel(masks[2], blue))
        return nullptr;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* src = bytes + offset + stride * (signedHeight > 0 ? height - 1 - y : y);
        std::uint8_t* dst = dib->Row(y);
        if (bits <= 8 || bits == 24) {
            std::memcpy(dst, src, dib->Stride());
            continue;
        }
        for (int x = 0; x < width; ++x, dst += 3) {
            const std::uint32_t pixel = bits == 16 ? U16(src + 2 * x) : U32(src + 4 * x);
            dst[0] = blue.Extract(pixel);
            dst[1] = green.Extract(pixel);
            dst[2] = red.Extract(pixel);
        }
    }
    return dib;
}
