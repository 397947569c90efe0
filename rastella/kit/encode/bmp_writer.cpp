// SPDX-License-Identifier: GPL-3.0-or-later
#include "rastella/kit/encode/dib_rows.h"
#include "rastella/kit/encode/fd_stream.h"
#include "rastella/kit/encode/format_writers.h"

#include <vector>

namespace {

// Writes a picture as an uncompressed BMP: both headers and the palette are gathered in one
// buffer, then the rows follow from the bottom up. Put16 and Put32 lay numbers down low byte
// first, whatever the byte order of the machine. Sources of up to 8 bits keep their depth, and
// only 32-bit rows pass through a conversion.
constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kInfoHeaderSize = 40;

void Put16(std::vector<std::uint8_t>& out, unsigned value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

} // namespace

bool WriteBmp(int fd, const CDibSection& image) {
    const int bits = image.BitsPerPixel() <= 8 ? image.BitsPerPixel() : 24;
    // The table is written at its full size even when the picture's palette is shorter;
    // PaletteColor fills the rest with black. At 4 bits that is 16 entries, so the pixels start at
    // 14 + 40 + 64 = 118.
    const std::size_t colours = bits <= 8 ? std::size_t{1} << bits : 0;
    const std::size_t stride = CDibSection::StrideFor(image.Width(), bits);
    const std::size_t pixelBytes = stride * static_cast<std::size_t>(image.Height());
    const std::size_t offset = kFileHeaderSize + kInfoHeaderSize + colours * 4;
    // The size fields of the header hold 32 bits, so a larger file is refused before anything is
    // written.
    if (offset + pixelBytes > 0xFFFFFFFFu)
        return false;

    std::vector<std::uint8_t> head;
    head.reserve(offset);
    head.push_back('B');
    head.push_back('M');
    Put32(head, static_cast<std::uint32_t>(offset + pixelBytes));
    Put32(head, 0);
    Put32(head, static_cast<std::uint32_t>(offset));
    Put32(head, kInfoHeaderSize);
    Put32(head, static_cast<std::uint32_t>(image.Width()));
    Put32(head, static_cast<std::uint32_t>(image.Height())); // positive: rows bottom-up
    Put16(head, 1);
    Put16(head, static_cast<unsigned>(bits));
    Put32(head, BI_RGB);
    Put32(head, static_cast<std::uint32_t>(pixelBytes));
    Put32(head, static_cast<std::uint32_t>(image.bmih.biXPelsPerMeter));
    Put32(head, static_cast<std::uint32_t>(image.bmih.biYPelsPerMeter));
    Put32(head, static_cast<std::uint32_t>(colours));
    Put32(head, 0);
    for (std::size_t i = 0; i < colours; ++i) {
        const RGBQUAD c = PaletteColor(image, static_cast<int>(i));
        head.insert(head.end(), {c.rgbBlue, c.rgbGreen, c.rgbRed, 0});
    }

    FilePtr stream = OpenWriteStream(fd);
    if (!stream || std::fwrite(head.data(), 1, head.size(), stream.get()) != head.size())
        return false;
    // Empty unless the source has 32 bits. ReadRowBgr fills just 3 x width bytes, so the zeros set
    // here remain as the row's padding.
    std::vector<std::uint8_t> converted(image.BitsPerPixel() == 32 ? stride : 0, 0);
    for (int y = image.Height() - 1; y >= 0; --y) {
        const std::uint8_t* row = image.Row(y);
        if (!converted.empty()) {
            ReadRowBgr(image, y, converted.data());
            row = converted.data();
        }
        if (std::fwrite(row, 1, stride, stream.get()) != stride)
            return false;
    }
    // Bytes still in the stream's buffer can fail to be written as late as this, so the close
    // decides the result.
    return CloseWriteStream(std::move(stream));
}
