// SPDX-License-Identifier: GPL-3.0-or-later
#include "rastella/kit/packed_dib.h"

#include "rastella/kit/simple/dib_header.h"

#include <cstring>
#include <span>

namespace {
constexpr std::uint64_t kMaxPaletteEntries = 256;
} // namespace

std::unique_ptr<CDibSection> ParsePackedDib(const std::uint8_t* bytes, std::size_t size) noexcept {
    if (!bytes)
        return nullptr;
    const CByteView block(std::span<const std::uint8_t>(bytes, size));
    CDibHeader header;
    if (!ParseDibHeader(block, EDibSource::PackedDib, header))
        return nullptr;
    // The pixels follow the colour table. A palette image's table holds at most 256 entries: a
    // header naming more is damaged. Direct colour may carry a table it does not use.
    const std::uint64_t tableEntries = header.TableEntries();
    const bool palette = header.nBitsPerPixel <= 8;
    if (palette && tableEntries > kMaxPaletteEntries)
        return nullptr;
    // The offset is tested first so that the subtraction cannot wrap, and dividing avoids a
    // product that could overflow for a huge entry count.
    if (header.nTableOffset > size ||
        tableEntries > (size - header.nTableOffset) / header.nEntryBytes)
        return nullptr;
    const std::uint64_t offset = header.nTableOffset + tableEntries * header.nEntryBytes;
    const int width = header.nWidth;
    const int height = header.nHeight;
    const std::uint64_t stride = header.RowBytes();
    // Dividing again avoids overflow. The last row must have its padding too: 3 x 2 pixels at 24
    // bits have a stride of 12, so 23 bytes left give 1 row, less than 2, and the result is null.
    if ((size - offset) / stride < static_cast<std::uint64_t>(height))
        return nullptr;

    std::unique_ptr<CDibSection> dib = CreateDibSection(width, height, header.DecodedBits());
    if (!dib)
        return nullptr;
    // An exception leaving a noexcept function would end the program, so a failure while the
    // palette is filled becomes null.
    try {
        if (palette && !ReadDibColours(block, header, tableEntries, dib->palette))
            return nullptr;
    } catch (...) {
        return nullptr;
    }
    if (palette)
        dib->bmih.biClrUsed = static_cast<DWORD>(tableEntries);
    for (int y = 0; y < height; ++y) {
        // Bottom-up rows are stored last first: with height 3, y = 0 reads stored row 2.
        const std::uint64_t row = offset + stride * (header.bTopDown ? y : height - 1 - y);
        std::uint8_t* dst = dib->Row(y);
        if (header.coding == EDibCoding::Plain) {
            // Relies on dib->Stride() being no larger than stride, the row length checked against
            // the block.
            std::memcpy(dst, bytes + row, dib->Stride());
            continue;
        }
        const CByteView src = block.Sub(row, stride);
        for (int x = 0; x < width; ++x, dst += 3) {
            const std::uint32_t pixel = header.nBitsPerPixel == 16
                                            ? src.U16(static_cast<std::uint64_t>(x) * 2)
                                            : src.U32(static_cast<std::uint64_t>(x) * 4);
            // Extract scales each channel to 8 bits: a 5-bit 16 becomes (16 * 255 + 15) / 31 =
            // 132.
            dst[0] = header.blue.Extract(pixel);
            dst[1] = header.green.Extract(pixel);
            dst[2] = header.red.Extract(pixel);
        }
    }
    return dib;
}
