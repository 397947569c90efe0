// SPDX-License-Identifier: GPL-3.0-or-later
#include "rastella/kit/simple/dib_header.h"

#include "rastella/kit/simple/pixel_helpers.h"

namespace {
// Colour masks follow a 40-byte header and are part of the larger ones, at the same place.
constexpr std::uint64_t kMasksOffset = 40;

constexpr std::uint32_t kCompressionRgb = 0;
constexpr std::uint32_t kCompressionRle8 = 1;
constexpr std::uint32_t kCompressionRle4 = 2;
constexpr std::uint32_t kCompressionBitfields = 3; // Huffman 1D in OS/2 2.x files
constexpr std::uint32_t kCompressionRle24 = 4;     // OS/2 2.x only; an embedded JPEG otherwise
constexpr std::uint32_t kCompressionAlphaBitfields = 6;

bool IsWindowsInfoHeader(std::uint32_t size) {
    return size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

// Fills the four channels from the default layout or from the stored masks. It relies on
// ChooseCoding having limited the depth to 16 or 32 bits.
bool ReadMasks(CByteView info, std::uint32_t headerSize, std::uint32_t compression,
               CDibHeader& header) {
    std::uint32_t red, green, blue, alpha = 0;
    if (compression == kCompressionRgb) {
        // The default layouts: 5-5-5 for 16 bits, 8-8-8 with an unused byte for 32 bits.
        const bool wide = header.nBitsPerPixel == 32;
        red = wide ? 0x00FF0000 : 0x7C00;
        green = wide ? 0x0000FF00 : 0x03E0;
        blue = wide ? 0x000000FF : 0x001F;
    } else {
        // A 52-byte header ends after the blue mask (40 + 12), while one of 56 bytes or more also
        // holds alpha (40 + 16). After a 40-byte header the masks lie outside the header, where
        // the size test in ParseDibHeader does not reach.
        const bool withAlpha = compression == kCompressionAlphaBitfields || headerSize >= 56;
        if (!info.Has(kMasksOffset, withAlpha ? 16 : 12))
            return false;
        red = info.U32(kMasksOffset);
        green = info.U32(kMasksOffset + 4);
        blue = info.U32(kMasksOffset + 8);
        if (withAlpha)
            alpha = info.U32(kMasksOffset + 12);
    }
    if ((red | green | blue) == 0)
        return false;
    // Each bit may belong to one channel only: red 0x7C00 with green 0x07E0 is refused because
    // both contain 0x0400.
    if ((red & green) || (red & blue) || (green & blue) || (alpha & (red | green | blue)))
        return false;
    // A 16-bit pixel has no bits for a mask above 0xFFFF to select.
    if (header.nBitsPerPixel == 16 && ((red | green | blue | alpha) >> 16) != 0)
        return false;
    return MakeMaskedChannel(red, header.red) && MakeMaskedChannel(green, header.green) &&
           MakeMaskedChannel(blue, header.blue) && MakeMaskedChannel(alpha, header.alpha);
}

// Codes 3 and 4 depend on the header family, hence os2. The coding is set before the depth is
// checked, so header.coding counts only when the result is true.
bool ChooseCoding(std::uint32_t compression, bool os2, CDibHeader& header) {
    const int bits = header.nBitsPerPixel;
    switch (compression) {
    case kCompressionRgb:
        if (bits == 16 || bits == 32)
            header.coding = EDibCoding::Masks;
        else if (bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 24)
            header.coding = EDibCoding::Plain;
        else
            return false;
        return true;
    case kCompressionRle8:
        header.coding = EDibCoding::Rle8;
        return bits == 8;
    case kCompressionRle4:
        header.coding = EDibCoding::Rle4;
        return bits == 4;
    case kCompressionBitfields:
    case kCompressionAlphaBitfields:
        header.coding = EDibCoding::Masks;
        return !os2 && (bits == 16 || bits == 32);
    case kCompressionRle24:
        header.coding = EDibCoding::Rle24;
        return os2 && bits == 24;
    default:
        return false;
    }
}

// What a packed DIB may hold beyond the header sizes: its rows are copied as they are, so no
// run-length codes and no 2-bit pixels, and the alpha mask form is not accepted.
bool PackedDibCanHold(std::uint32_t compression, const CDibHeader& header) {
    return (compression == kCompressionRgb || compression == kCompressionBitfields) &&
           header.nBitsPerPixel != 2;
}
} // namespace

// Goes from the header's size to its fields, then the coding, the dimensions and last the masks,
// each step relying on the ones before. On false, header may be partly filled.
bool ParseDibHeader(CByteView info, EDibSource source, CDibHeader& header) {
    header = CDibHeader{};
    if (!info.Has(0, 4))
        return false;
    const std::uint32_t headerSize = info.U32(0);
    const bool fromFile = source == EDibSource::BmpFile;
    const bool core = fromFile && headerSize == 12;
    const bool windows = IsWindowsInfoHeader(headerSize);
    // The Windows sizes are taken out first, so a 40-byte header counts as Windows and a 64-byte
    // one as OS/2. Such a header may stop early, which is why the later fields are tested against
    // headerSize.
    const bool os2 = fromFile && !windows && headerSize >= 16 && headerSize <= 64;
    if ((!core && !windows && !os2) || !info.Has(0, headerSize))
        return false;

    std::int64_t width, height;
    std::uint32_t compression = kCompressionRgb;
    if (core) {
        // These fields are unsigned here, so a core header is never top-down.
        width = info.U16(4);
        height = info.U16(6);
        header.nBitsPerPixel = info.U16(10);
    } else {
        width = info.S32(4);
        height = info.S32(8);
        header.nBitsPerPixel = info.U16(14);
        // A field is read only if the header reaches its end (16 + 4 = 20, 32 + 4 = 36). Past that
        // point the bytes belong to what follows the header, and the defaults stand.
        if (headerSize >= 20)
            compression = info.U32(16);
        if (headerSize >= 36)
            header.nColoursUsed = info.U32(32);
    }
    header.bTopDown = height < 0;
    // In 64 bits even -2147483648 can be negated without overflow.
    height = height < 0 ? -height : height;
    // The coding check comes first because it rejects depths that DecodedBits is not meant for.
    // The size check has to precede the casts to int below.
    if (!ChooseCoding(compression, os2, header) || !FitsInDib(width, height, header.DecodedBits()))
        return false;
    if (!fromFile && !PackedDibCanHold(compression, header))
        return false;
    header.nWidth = static_cast<int>(width);
    header.nHeight = static_cast<int>(height);

    header.nEntryBytes = core ? 3 : 4;
    header.nTableOffset = headerSize;
    // Only behind a 40-byte header do the masks push the table back, to 40 + 12 = 52 or 40 + 16 =
    // 56; larger headers already count them in their size.
    if (headerSize == 40 && compression == kCompressionBitfields)
        header.nTableOffset += 12;
    else if (headerSize == 40 && compression == kCompressionAlphaBitfields)
        header.nTableOffset += 16;
    return header.coding != EDibCoding::Masks || ReadMasks(info, headerSize, compression, header);
}

bool ReadDibColours(CByteView info, const CDibHeader& header, std::uint64_t count,
                    std::vector<RGBQUAD>& colours) {
    const std::uint64_t entry = header.nEntryBytes;
    // The division bounds count before count * entry is formed, so the product cannot overflow.
    // entry is 3 or 4 once ParseDibHeader has succeeded. On false, colours is left as it was.
    if (count > info.Size() / entry || !info.Has(header.nTableOffset, count * entry))
        return false;
    colours.resize(count);
    for (std::uint64_t i = 0; i < count; ++i) {
        // Entries are stored blue, green, red. Behind a 12-byte core header, entry 2 starts at 12
        // + 2 * 3 = 18, with its red at 20. The fourth byte of longer entries is ignored.
        const std::uint64_t at = header.nTableOffset + i * entry;
        colours[i] = MakeRgbQuad(info.U8(at + 2), info.U8(at + 1), info.U8(at));
    }
    return true;
}
