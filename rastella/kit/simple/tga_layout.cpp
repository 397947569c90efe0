// SPDX-License-Identifier: GPL-3.0-or-later
#include "rastella/kit/simple/tga_layout.h"

#include "rastella/kit/simple/pixel_helpers.h"

namespace {
// Turns the 18 raw header bytes of a TGA file into a CTgaLayout and decodes single stored colours.
// ParseTgaHeader takes the fields in turn, letting SetKind and HasValidDepth reject combinations
// the reader cannot handle, then works out where the map and the pixels start and checks them
// against the file size. Later reading relies on those offsets and depths, so a layout may be used
// only after a true result.
bool IsTrueColourDepth(int bits) {
    return bits == 15 || bits == 16 || bits == 24 || bits == 32;
}

// Types 9 to 11 are the run-length forms of types 1 to 3. The flag is set even for a type that is
// then refused.
bool SetKind(int imageType, CTgaLayout& layout) {
    layout.bRunLength = imageType >= 9;
    switch (imageType) {
    case 1:
    case 9:
        layout.kind = ETgaKind::ColourMapped;
        return true;
    case 2:
    case 10:
        layout.kind = ETgaKind::TrueColour;
        return true;
    case 3:
    case 11:
        layout.kind = ETgaKind::Grey;
        return true;
    default:
        return false;
    }
}

// The depth of a colour-mapped picture is that of its indices, not of its colours.
bool HasValidDepth(const CTgaLayout& layout, bool hasMap) {
    switch (layout.kind) {
    case ETgaKind::ColourMapped:
        return hasMap && layout.nMapLength > 0 &&
               (layout.nPixelBits == 8 || layout.nPixelBits == 16);
    case ETgaKind::TrueColour:
        return IsTrueColourDepth(layout.nPixelBits);
    case ETgaKind::Grey:
        return layout.nPixelBits == 8 || layout.nPixelBits == 16;
    }
    return false;
}
} // namespace

// Resets the layout first, so nothing survives from an earlier parse. After false it may be partly
// filled.
bool ParseTgaHeader(CByteView head, std::uint64_t fileSize, CTgaLayout& layout) {
    layout = CTgaLayout{};
    if (!head.Has(0, kTgaHeaderBytes))
        return false;
    const int idLength = head.U8(0);
    const int mapType = head.U8(1);
    const int descriptor = head.U8(17);
    // Interleaved rows (the top two descriptor bits) are long obsolete.
    if (mapType > 1 || (descriptor & 0xC0) != 0 || !SetKind(head.U8(2), layout))
        return false;
    layout.nMapFirst = head.U16(3);
    layout.nMapLength = head.U16(5);
    layout.nMapEntryBits = head.U8(7);
    layout.nWidth = head.U16(12);
    layout.nHeight = head.U16(14);
    layout.nPixelBits = head.U8(16);
    layout.nAttributeBits = descriptor & 0x0F;
    layout.bRightToLeft = (descriptor & 0x10) != 0;
    layout.bTopDown = (descriptor & 0x20) != 0;
    const bool hasMap = mapType == 1;
    // A true-colour or grey file may carry a map too. Its entry size must still make sense, since
    // the map has to be skipped to reach the pixels.
    if (!HasValidDepth(layout, hasMap) || (hasMap && !IsTrueColourDepth(layout.nMapEntryBits)))
        return false;

    const std::uint64_t mapBytes =
        hasMap ? static_cast<std::uint64_t>(layout.nMapLength) * layout.MapEntryBytes() : 0;
    layout.nMapOffset = kTgaHeaderBytes + idLength;
    layout.nPixelOffset = layout.nMapOffset + mapBytes;
    // Besides demanding at least one byte of pixels, this keeps the subtraction below from
    // wrapping around.
    if (layout.nPixelOffset >= fileSize)
        return false;
    const std::uint64_t plainBytes =
        static_cast<std::uint64_t>(layout.nWidth) * layout.nHeight * layout.PixelBytes();
    // The size of run-length data is not known in advance, so a shortfall there shows only while
    // decoding.
    if (!layout.bRunLength && plainBytes > fileSize - layout.nPixelOffset)
        return false;
    return FitsInDib(layout.nWidth, layout.nHeight, layout.KeepsPalette() ? 8 : 24);
}

CTgaColour ReadTgaColour(const std::uint8_t* stored, int bits) {
    if (bits == 15 || bits == 16) {
        const int v = stored[0] | (stored[1] << 8);
        // Copies the top bits into the low ones so that the full range is reached: 31 becomes 255
        // and 16 becomes 132.
        const auto widen = [](int five) {
            return static_cast<std::uint8_t>((five << 3) | (five >> 2));
        };
        // A clear top bit means transparent at 16 bits; at 15 bits it is ignored.
        const bool transparent = bits == 16 && !(v & 0x8000);
        return CTgaColour{widen(v & 31), widen((v >> 5) & 31), widen((v >> 10) & 31),
                          static_cast<std::uint8_t>(transparent ? 0 : 255)};
    }
    return CTgaColour{stored[0], stored[1], stored[2], bits == 32 ? stored[3] : std::uint8_t{255}};
}
