// SPDX-License-Identifier: GPL-3.0-or-later
#include "rastella/kit/simple/bmp_layout.h"

#include <algorithm>

namespace {
constexpr std::uint64_t kFileHeaderBytes = 14;
} // namespace

bool ParseBmpLayout(CByteView head, std::uint64_t fileSize, CBmpLayout& layout) {
    layout = CBmpLayout{};
    if (!head.Has(0, kFileHeaderBytes) || head.U8(0) != 'B' || head.U8(1) != 'M')
        return false;
    const CByteView info = head.From(kFileHeaderBytes);
    if (!ParseDibHeader(info, EDibSource::BmpFile, layout))
        return false;
    const std::uint64_t paletteStart = kFileHeaderBytes + layout.nTableOffset;
    layout.nPixelOffset = head.U32(10);
    if (layout.nPixelOffset < paletteStart || layout.nPixelOffset >= fileSize)
        return false;

    if (layout.nBitsPerPixel <= 8) {
        // Some writers store fewer entries than the header claims: the pixels start where they
        // do. Entries past what the depth can index are never used.
        const std::uint64_t count =
            std::min({layout.TableEntries(), std::uint64_t{1} << layout.nBitsPerPixel,
                      (layout.nPixelOffset - paletteStart) / layout.nEntryBytes});
        if (count == 0 || !ReadDibColours(info, layout, count, layout.arrPalette))
            return false;
    }
    return layout.IsRunLength() || layout.PlainDataBytes() <= fileSize - layout.nPixelOffset;
}
