// SPDX-License-Identifier: GPL-3.0-or-later
// BMP reader: Windows and OS/2 bitmaps of 1 to 32 bits, plain, masked or run-length coded.
// Files named .rle are BMPs too and arrive here by their first bytes.
#include "rastella/kit/codec_reader.h"
#include "rastella/kit/pixel_access.h"
#include "rastella/kit/simple/bmp_layout.h"
#include "rastella/kit/simple/bmp_rle.h"
#include "rastella/kit/simple/byte_reader.h"
#include "rastella/kit/simple/pixel_helpers.h"

#include <cstring>

namespace {
// Decodes a BMP into a DIB in one of three ways. CBmpReader parses the layout from the head of the
// file, reads the pixel bytes and then passes them to ExpandBmpRle, CopyPlainRows or
// ConvertMaskedRows. The last two walk the rows in file order and turn the row number round when
// the file is stored bottom up, so that in a file of 3 rows the first goes to Row(2). The reader
// keeps only the path, so ReadHeader and Decode each read the layout anew and may be called in
// either order.
void CopyPlainRows(CByteView data, const CBmpLayout& layout, CDibSection& dib) {
    const std::size_t rowBytes = layout.RowBytes();
    const std::size_t pixelBytes = layout.RowPixelBytes();
    for (int r = 0; r < layout.nHeight; ++r) {
        const std::uint8_t* src = data.Data() + static_cast<std::size_t>(r) * rowBytes;
        std::uint8_t* dst = dib.Row(layout.bTopDown ? r : layout.nHeight - 1 - r);
        if (layout.nBitsPerPixel == 2)
            Widen2To4(src, dst, layout.nWidth);
        else
            std::memcpy(dst, src, pixelBytes);
    }
}

// Gives random access to the raw 16-bit or 32-bit pixels, so that they can be scanned for alpha
// before any is converted. It holds a view and a reference, so the bytes and the layout must
// outlive it. At does not check its position against the picture; Decode has checked the size of
// the data beforehand.
class CMaskedPixels {
  public:
    CMaskedPixels(CByteView data, const CBmpLayout& layout) : m_data(data), m_layout(layout) {}

    std::uint32_t At(int r, int x) const {
        // Here r counts rows as they lie in the file, not as they appear in the picture.
        const std::size_t at = static_cast<std::size_t>(r) * m_layout.RowBytes();
        return m_layout.nBitsPerPixel == 16 ? m_data.U16(at + static_cast<std::size_t>(x) * 2)
                                            : m_data.U32(at + static_cast<std::size_t>(x) * 4);
    }

    // Many writers fill the alpha bits with zeros they never meant as transparency: only an
    // image with some non-zero alpha is treated as having any.
    bool UsesAlpha() const {
        if (!m_layout.HasAlpha())
            return false;
        for (int r = 0; r < m_layout.nHeight; ++r)
            for (int x = 0; x < m_layout.nWidth; ++x)
                if (At(r, x) & m_layout.alpha.nMask)
                    return true;
        return false;
    }

  private:
    CByteView m_data;
    const CBmpLayout& m_layout;
};

void ConvertMaskedRows(CByteView data, const CBmpLayout& layout, CDibSection& dib) {
    const CMaskedPixels pixels(data, layout);
    // Settled for the whole picture before the first row is written, since one non-zero alpha in
    // the last row changes how every pixel is treated.
    const bool alpha = pixels.UsesAlpha();
    for (int r = 0; r < layout.nHeight; ++r) {
        std::uint8_t* dst = dib.Row(layout.bTopDown ? r : layout.nHeight - 1 - r);
        for (int x = 0; x < layout.nWidth; ++x, dst += 3) {
            const std::uint32_t pixel = pixels.At(r, x);
            // DIB order is blue, green, red, whatever places the masks have in the file.
            dst[0] = layout.blue.Extract(pixel);
            dst[1] = layout.green.Extract(pixel);
            dst[2] = layout.red.Extract(pixel);
            if (alpha) {
                const std::uint8_t a = layout.alpha.Extract(pixel);
                for (int c = 0; c < 3; ++c)
                    dst[c] = OverWhite(dst[c], a);
            }
        }
    }
}

class CBmpReader final : public ICodecReader {
  public:
    explicit CBmpReader(std::string path) : m_strPath(std::move(path)) {}

    bool ReadHeader(CImageHeader& header) override {
        CBmpLayout layout;
        if (!ReadLayout(layout))
            return false;
        header.nWidth = layout.nWidth;
        header.nHeight = layout.nHeight;
        header.nBitsPerPixel = layout.nBitsPerPixel;
        header.nColorsUsed = static_cast<int>(layout.arrPalette.size());
        header.nPages = 1;
        header.bVector = false;
        return true;
    }

    // The requested size is ignored: a bitmap is decoded at its own size, and page 0 is the only
    // one.
    std::unique_ptr<CDibSection> Decode(int page, int, int) override {
        CBmpLayout layout;
        if (page != 0 || !ReadLayout(layout))
            return nullptr;
        const bool rle = layout.IsRunLength();
        // The length of run-length data does not follow from the picture's size, so everything up
        // to the end of the file is asked for. Plain rows have a known size: rows of 12 bytes and
        // a height of 10 ask for 120.
        const std::uint64_t wanted =
            rle ? UINT64_MAX : layout.RowBytes() * static_cast<std::uint64_t>(layout.nHeight);
        const auto body = ReadFileChunk(m_strPath, layout.nPixelOffset, wanted);
        if (!body)
            return nullptr;
        // Up to 8 bits the picture keeps its palette, with DecodedBits giving the depth of the
        // DIB; anything deeper becomes 24 bits.
        auto dib = layout.nBitsPerPixel <= 8
                       ? CreatePaletteDib(layout.nWidth, layout.nHeight, layout.DecodedBits(),
                                          layout.arrPalette)
                       : CreateDibSection(layout.nWidth, layout.nHeight, 24);
        if (!dib)
            return nullptr;
        // The conditional makes a new pointer, so dib has to be moved explicitly.
        if (rle)
            return ExpandBmpRle(body->View(), layout, *dib) ? std::move(dib) : nullptr;
        // The file may have shrunk since its header was read.
        if (body->arrBytes.size() < layout.PlainDataBytes())
            return nullptr;
        if (layout.coding == EDibCoding::Plain)
            CopyPlainRows(body->View(), layout, *dib);
        else
            ConvertMaskedRows(body->View(), layout, *dib);
        return dib;
    }

  private:
    bool ReadLayout(CBmpLayout& layout) const {
        const auto head = ReadFileChunk(m_strPath, 0, kBmpHeadBytes);
        return head && ParseBmpLayout(head->View(), head->nFileSize, layout);
    }

    std::string m_strPath;
};
} // namespace

std::unique_ptr<ICodecReader> OpenBmpReader(const std::string& path) {
    // Only the two signature bytes are tested here, so a file with a damaged header still gets a
    // reader, whose ReadHeader and Decode then fail.
    const auto head = ReadFileChunk(path, 0, 2);
    if (!head || head->View().U8(0) != 'B' || head->View().U8(1) != 'M')
        return nullptr;
    return std::make_unique<CBmpReader>(path);
}
