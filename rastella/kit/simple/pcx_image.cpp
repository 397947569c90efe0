// SPDX-License-Identifier: GPL-3.0-or-later
#include "rastella/kit/simple/pcx_image.h"

#include "rastella/kit/pixel_access.h"
#include "rastella/kit/simple/pixel_helpers.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {
// Decodes a PCX picture into a DIB. DecodePcx has ParsePcxHeader check the header and fill a
// CPcxLayout, which steers all later steps. PaletteFor then supplies the colours and also tells
// where the pixel data ends, so it has to run before the data is cut out. Each scan line goes from
// CPcxLineReader, which undoes the run-length coding, through ConvertLine into a DIB row.
// Four-plane pictures are read twice: once by UsesAlpha to see whether the alpha means anything,
// then again for the pixels.
constexpr std::uint8_t kManufacturer = 0x0A;
constexpr std::uint8_t kPaletteMarker = 0x0C;
constexpr std::size_t kTrailingPaletteBytes = 1 + 256 * 3;
constexpr std::size_t kHeaderPaletteOffset = 16;

bool IsSupportedPlaneLayout(int bitsPerPlane, int planes) {
    switch (bitsPerPlane) {
    case 1:
        return planes >= 1 && planes <= 4;
    case 2:
    case 4:
        return planes == 1;
    case 8:
        return planes == 1 || planes == 3 || planes == 4;
    default:
        return false;
    }
}

// Expands the coded stream one scan line (all planes) at a time; a run may carry on into the
// next line, as some writers let it.
class CPcxLineReader {
  public:
    CPcxLineReader(CByteView data, bool runLength) : m_in(data), m_bRunLength(runLength) {}

    // Fills out with exactly length bytes or returns false when the data runs out; out may then be
    // partly written. The repeat state lives in the members, so calls must follow the order of the
    // lines.
    bool Fill(std::uint8_t* out, std::size_t length) {
        if (!m_bRunLength) {
            const std::uint8_t* raw = nullptr;
            if (!m_in.Take(length, raw))
                return false;
            std::memcpy(out, raw, length);
            return true;
        }
        std::size_t done = 0;
        while (done < length) {
            if (m_nRepeat == 0) {
                std::uint8_t byte = 0;
                if (!m_in.Next(byte))
                    return false;
                // Two set top bits mark a run whose length is the low six bits: 0xC5 0x10 gives
                // five bytes of 0x10. A literal of 0xC0 or more therefore has to be coded as a run
                // of one, and 0xC0 itself is a run of zero that uses up its value byte and writes
                // nothing.
                if ((byte & 0xC0) == 0xC0) {
                    m_nRepeat = byte & 0x3F;
                    if (!m_in.Next(m_nValue))
                        return false;
                    continue;
                }
                out[done++] = byte;
                continue;
            }
            // Clipped to the room left in this line: a run of 10 with 4 bytes to go writes 4 and
            // leaves 6 in m_nRepeat for the next call.
            const std::size_t n = std::min<std::size_t>(m_nRepeat, length - done);
            std::memset(out + done, m_nValue, n);
            done += n;
            m_nRepeat -= n;
        }
        return true;
    }

  private:
    CByteCursor m_in;
    bool m_bRunLength;
    std::size_t m_nRepeat = 0;
    std::uint8_t m_nValue = 0;
};

std::vector<RGBQUAD> HeaderPalette(CByteView bytes) {
    std::vector<RGBQUAD> palette(16);
    for (std::size_t i = 0; i < palette.size(); ++i) {
        const std::size_t at = kHeaderPaletteOffset + i * 3;
        palette[i] = MakeRgbQuad(bytes.U8(at), bytes.U8(at + 1), bytes.U8(at + 2));
    }
    return palette;
}

// The 256-colour palette that follows the pixels of an 8-bit picture; greys when it is missing.
std::vector<RGBQUAD> TrailingPalette(CByteView bytes, bool& present) {
    const std::size_t size = bytes.Size();
    // The size test comes first, so the subtraction cannot wrap and the marker byte cannot lie
    // inside the header.
    present = size >= kPcxHeaderBytes + kTrailingPaletteBytes &&
              bytes.U8(size - kTrailingPaletteBytes) == kPaletteMarker;
    if (!present)
        return GreyRamp();
    std::vector<RGBQUAD> palette(256);
    // The marker is the first of the 769 bytes; the colours start one after it.
    const std::size_t start = size - kTrailingPaletteBytes + 1;
    for (std::size_t i = 0; i < palette.size(); ++i)
        palette[i] = MakeRgbQuad(bytes.U8(start + i * 3), bytes.U8(start + i * 3 + 1),
                                 bytes.U8(start + i * 3 + 2));
    return palette;
}

std::vector<RGBQUAD> PaletteFor(const CPcxLayout& layout, CByteView bytes, std::size_t& dataEnd) {
    dataEnd = bytes.Size();
    if (layout.nBitsPerPlane == 1 && layout.nPlanes == 1)
        return {MakeRgbQuad(0, 0, 0), MakeRgbQuad(255, 255, 255)};
    if (layout.nBitsPerPlane == 8 && layout.nPlanes == 1) {
        bool present = false;
        auto palette = TrailingPalette(bytes, present);
        // Keeps the palette out of the pixel data, so coded data that ends early fails instead of
        // running on into the colours.
        if (present)
            dataEnd -= kTrailingPaletteBytes;
        return palette;
    }
    return HeaderPalette(bytes);
}

void ConvertLine(const CPcxLayout& layout, const std::uint8_t* line, bool alpha,
                 std::uint8_t* dst) {
    const std::size_t plane = static_cast<std::size_t>(layout.nBytesPerLine);
    const int width = layout.nWidth;
    // One plane of 1, 4 or 8 bits is already packed the way a DIB row is, so only the bytes that
    // hold pixels are copied: 10 pixels of 1 bit take (10 + 7) / 8 = 2 bytes.
    if (layout.nPlanes == 1 && layout.nBitsPerPlane != 2) {
        std::memcpy(dst, line, (static_cast<std::size_t>(width) * layout.nBitsPerPlane + 7) / 8);
    } else if (layout.nBitsPerPlane == 2) {
        Widen2To4(line, dst, width);
    } else if (layout.nBitsPerPlane == 1) {
        for (int x = 0; x < width; ++x) {
            int index = 0;
            // Plane p supplies bit p of the index: with planes 0 and 2 set at x, the index is 1 +
            // 4 = 5.
            for (int p = 0; p < layout.nPlanes; ++p)
                index |= PaletteIndexAt(line + p * plane, x, 1) << p;
            SetPaletteIndex(dst, x, 4, index);
        }
    } else {
        // The planes lie one after another as red, green, blue and alpha, while a DIB pixel is
        // stored blue first, hence the reversed order.
        for (int x = 0; x < width; ++x, dst += 3) {
            const std::uint8_t a = alpha ? line[3 * plane + x] : 255;
            dst[0] = OverWhite(line[2 * plane + x], a);
            dst[1] = OverWhite(line[plane + x], a);
            dst[2] = OverWhite(line[x], a);
        }
    }
}

// Only a picture with some non-zero alpha is treated as having any: writers that do not use the
// fourth plane leave it zero.
bool UsesAlpha(const CPcxLayout& layout, CByteView data) {
    if (layout.nPlanes != 4 || layout.nBitsPerPlane != 8)
        return false;
    const std::size_t lineBytes = static_cast<std::size_t>(layout.nBytesPerLine) * 4;
    std::vector<std::uint8_t> line(lineBytes);
    // A reader of its own, because the scan uses up data and the decoding has to start again from
    // the first line. If the data ends here without any alpha, the answer is false and DecodePcx
    // then fails at the same line.
    CPcxLineReader reader(data, layout.bRunLength);
    for (int y = 0; y < layout.nHeight && reader.Fill(line.data(), lineBytes); ++y) {
        const std::uint8_t* alpha =
            line.data() + 3 * static_cast<std::size_t>(layout.nBytesPerLine);
        if (std::any_of(alpha, alpha + layout.nWidth, [](std::uint8_t a) { return a != 0; }))
            return true;
    }
    return false;
}
} // namespace

int CPcxLayout::DecodedBits() const {
    if (nBitsPerPlane == 8)
        return nPlanes == 1 ? 8 : 24;
    // A DIB has no 2-bit or 3-bit form here, so one plane of 2 bits and two to four planes of 1
    // bit all widen to 4 bits.
    return FileBits() == 1 ? 1 : 4;
}

bool ParsePcxHeader(CByteView header, CPcxLayout& layout) {
    layout = CPcxLayout{};
    if (!header.Has(0, kPcxHeaderBytes) || header.U8(0) != kManufacturer)
        return false;
    const int version = header.U8(1);
    const int encoding = header.U8(2);
    if ((version != 0 && version != 2 && version != 3 && version != 4 && version != 5) ||
        encoding > 1)
        return false;
    const int xMin = header.U16(4), yMin = header.U16(6);
    const int xMax = header.U16(8), yMax = header.U16(10);
    if (xMax < xMin || yMax < yMin)
        return false;
    // Both corners belong to the picture, hence the + 1: xMin 0 and xMax 639 give a width of 640.
    layout.nWidth = xMax - xMin + 1;
    layout.nHeight = yMax - yMin + 1;
    layout.nBitsPerPlane = header.U8(3);
    layout.nPlanes = header.U8(65);
    layout.nBytesPerLine = header.U16(66);
    layout.bRunLength = encoding == 1;
    if (!IsSupportedPlaneLayout(layout.nBitsPerPlane, layout.nPlanes))
        return false;
    const std::int64_t lineBits = static_cast<std::int64_t>(layout.nWidth) * layout.nBitsPerPlane;
    // ConvertLine reads nWidth pixels from each plane without further checks, so a plane line must
    // be long enough: 10 pixels of 1 bit need 2 bytes, and 1 byte is refused.
    if (static_cast<std::int64_t>(layout.nBytesPerLine) * 8 < lineBits)
        return false;
    return FitsInDib(layout.nWidth, layout.nHeight, layout.DecodedBits());
}

std::unique_ptr<CDibSection> DecodePcx(CByteView bytes) {
    CPcxLayout layout;
    if (!ParsePcxHeader(bytes, layout))
        return nullptr;
    std::size_t dataEnd = 0;
    const auto palette = PaletteFor(layout, bytes, dataEnd);
    // Cannot wrap: the header check ensures 128 bytes, and dataEnd is lowered only when the file
    // has room for both header and palette.
    const CByteView data = bytes.Sub(kPcxHeaderBytes, dataEnd - kPcxHeaderBytes);
    const int bits = layout.DecodedBits();
    auto dib = bits == 24 ? CreateDibSection(layout.nWidth, layout.nHeight, 24)
                          : CreatePaletteDib(layout.nWidth, layout.nHeight, bits, palette);
    if (!dib)
        return nullptr;
    const bool alpha = UsesAlpha(layout, data);
    // Counts the padding of each plane too; it has to be read along or the following lines would
    // shift.
    const std::size_t lineBytes = static_cast<std::size_t>(layout.nBytesPerLine) * layout.nPlanes;
    std::vector<std::uint8_t> line(lineBytes);
    CPcxLineReader reader(data, layout.bRunLength);
    for (int y = 0; y < layout.nHeight; ++y) {
        if (!reader.Fill(line.data(), lineBytes))
            return nullptr;
        ConvertLine(layout, line.data(), alpha, dib->Row(y));
    }
    return dib;
}
