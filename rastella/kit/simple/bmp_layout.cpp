// SPDX-License-Identifier: GPL-3.0-or-later
#include "rastella/kit/simple/bmp_layout.h"

#include "rastella/kit/simple/pixel_helpers.h"

#include <algorithm>

namespace {
constexpr std::uint64_t kFileHeaderBytes = 14;
constexpr std::uint64_t kMasksOffset = kFileHeaderBytes + 40;

constexpr std::uint32_t kCompressionRgb = 0;
constexpr std::uint32_t kCompressionRle8 = 1;
constexpr std::uint32_t kCompressionRle4 = 2;
constexpr std::uint32_t kCompressionBitfields = 3; // Huffman 1D in OS/2 2.x files
constexpr std::uint32_t kCompressionRle24 = 4;     // OS/2 2.x only; an embedded JPEG otherwise
constexpr std::uint32_t kCompressionAlphaBitfields = 6;

bool IsWindowsInfoHeader(std::uint32_t size) {
    return size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

bool ReadMasks(CByteView head, std::uint32_t headerSize, std::uint32_t compression,
               CBmpLayout& layout) {
    std::uint32_t red, green, blue, alpha = 0;
    if (compression == kCompressionRgb) {
        // The default layouts: 5-5-5 for 16 bits, 8-8-8 with an unused byte for 32 bits.
        const bool wide = layout.nBitsPerPixel == 32;
        red = wide ? 0x00FF0000 : 0x7C00;
        green = wide ? 0x0000FF00 : 0x03E0;
        blue = wide ? 0x000000FF : 0x001F;
    } else {
        const bool withAlpha = compression == kCompressionAlphaBitfields || headerSize >= 56;
        if (!head.Has(kMasksOffset, withAlpha ? 16 : 12))
            return false;
        red = head.U32(kMasksOffset);
        green = head.U32(kMasksOffset + 4);
        blue = head.U32(kMasksOffset + 8);
        if (withAlpha)
            alpha = head.U32(kMasksOffset + 12);
    }
    if ((red | green | blue) == 0)
        return false;
    if ((red & green) || (red & blue) || (green & blue) || (alpha & (red | green | blue)))
        return false;
    if (layout.nBitsPerPixel == 16 && ((red | green | blue | alpha) >> 16) != 0)
        return false;
    return MakeMaskedChannel(red, layout.red) && MakeMaskedChannel(green, layout.green) &&
           MakeMaskedChannel(blue, layout.blue) && MakeMaskedChannel(alpha, layout.alpha);
}

bool ChooseCoding(std::uint32_t compression, bool os2, CBmpLayout& layout) {
    const int bits = layout.nBitsPerPixel;
    switch (compression) {
    case kCompressionRgb:
        if (bits == 16 || bits == 32)
            layout.coding = EBmpCoding::Masks;
        else if (bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 24)
            layout.coding = EBmpCoding::Plain;
        else
            return false;
        return true;
    case kCompressionRle8:
        layout.coding = EBmpCoding::Rle8;
        return bits == 8;
    case kCompressionRle4:
        layout.coding = EBmpCoding::Rle4;
        return bits == 4;
    case kCompressionBitfields:
    case kCompressionAlphaBitfields:
        layout.coding = EBmpCoding::Masks;
        return !os2 && (bits == 16 || bits == 32);
    case kCompressionRle24:
        layout.coding = EBmpCoding::Rle24;
        return os2 && bits == 24;
    default:
        return false;
    }
}

bool ReadPalette(CByteView head, std::uint64_t paletteStart, std::uint32_t entryBytes,
                 std::uint32_t coloursUsed, CBmpLayout& layout) {
    const std::uint64_t most = std::uint64_t{1} << layout.nBitsPerPixel;
    std::uint64_t count = coloursUsed != 0 ? std::min<std::uint64_t>(coloursUsed, most) : most;
    // Some writers store fewer entries than the header claims: the pixels start where they do.
    count = std::min<std::uint64_t>(count, (layout.nPixelOffset - paletteStart) / entryBytes);
    if (count == 0 || !head.Has(paletteStart, count * entryBytes))
        return false;
    layout.arrPalette.resize(count);
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint64_t at = paletteStart + i * entryBytes;
        layout.arrPalette[i] = MakeRgbQuad(head.U8(at + 2), head.U8(at + 1), head.U8(at));
    }
    return true;
}
} // namespace

bool ParseBmpLayout(CByteView head, std::uint64_t fileSize, CBmpLayout& layout) {
    layout = CBmpLayout{};
    if (!head.Has(0, kFileHeaderBytes + 4) || head.U8(0) != 'B' || head.U8(1) != 'M')
        return false;
    const std::uint32_t headerSize = head.U32(kFileHeaderBytes);
    const bool core = headerSize == 12;
    const bool windows = IsWindowsInfoHeader(headerSize);
    const bool os2 = !windows && headerSize >= 16 && headerSize <= 64;
    if ((!core && !windows && !os2) || !head.Has(kFileHeaderBytes, headerSize))
        return false;

    std::int64_t width, height;
    std::uint32_t compression = kCompressionRgb, coloursUsed = 0;
    if (core) {
        width = head.U16(18);
        height = head.U16(20);
        layout.nBitsPerPixel = head.U16(24);
    } else {
        width = head.S32(18);
        height = head.S32(22);
        layout.nBitsPerPixel = head.U16(28);
        if (headerSize >= 20)
            compression = head.U32(30);
        if (headerSize >= 36)
            coloursUsed = head.U32(46);
    }
    layout.bTopDown = height < 0;
    height = height < 0 ? -height : height;
    if (!ChooseCoding(compression, os2, layout) || !FitsInDib(width, height, layout.DecodedBits()))
        return false;
    layout.nWidth = static_cast<int>(width);
    layout.nHeight = static_cast<int>(height);

    std::uint64_t paletteStart = kFileHeaderBytes + headerSize;
    if (headerSize == 40 && compression == kCompressionBitfields)
        paletteStart += 12;
    else if (headerSize == 40 && compression == kCompressionAlphaBitfields)
        paletteStart += 16;
    layout.nPixelOffset = head.U32(10);
    if (layout.nPixelOffset < paletteStart || layout.nPixelOffset >= fileSize)
        return false;

    if (layout.coding == EBmpCoding::Masks && !ReadMasks(head, headerSize, compression, layout))
        return false;
    if (layout.nBitsPerPixel <= 8 &&
        !ReadPalette(head, paletteStart, core ? 3 : 4, coloursUsed, layout))
        return false;
    return layout.IsRunLength() || layout.PlainDataBytes() <= fileSize - layout.nPixelOffset;
}
