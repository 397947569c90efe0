// SPDX-License-Identifier: GPL-3.0-or-later
// TGA reader: colour-mapped, true-colour and grey pictures, plain or run-length coded. The format
// has no signature, so a file is taken for TGA only by its name and a sane header.
#include "rastella/kit/codec_reader.h"
#include "rastella/kit/pixel_access.h"
#include "rastella/kit/simple/byte_reader.h"
#include "rastella/kit/simple/pixel_helpers.h"
#include "rastella/kit/simple/tga_layout.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

namespace {
// Stored pixels one row at a time, in file order. A run-length packet may run on into the next
// row, as many writers let it.
class CTgaPixelStream {
  public:
    // Derives the stored row size from the layout. With 3-byte pixels and a width of 100, each row
    // takes 300 bytes, and that is what NextRow writes to its buffer.
    CTgaPixelStream(CByteView data, const CTgaLayout& layout)
        : m_in(data), m_bRunLength(layout.bRunLength),
          m_nPixelBytes(static_cast<std::size_t>(layout.PixelBytes())),
          m_nRowBytes(m_nPixelBytes * static_cast<std::size_t>(layout.nWidth)) {}

    std::size_t RowBytes() const { return m_nRowBytes; }

    // Fills out, which must have room for RowBytes() bytes, with the next stored row. Rows can
    // only be read in order, because the cursor and the packet state carry over between calls.
    // False means the data ended before the row was full, and out may then be partly written.
    bool NextRow(std::uint8_t* out) {
        const std::uint8_t* stored = nullptr;
        if (!m_bRunLength) {
            if (!m_in.Take(m_nRowBytes, stored))
                return false;
            std::memcpy(out, stored, m_nRowBytes);
            return true;
        }
        // The loop counts pixels of the row, not packets. m_nLeft is not reset between rows, so a
        // packet of 10 pixels met 4 pixels before the row's end leaves 6 for the next call.
        for (std::size_t done = 0; done < m_nRowBytes; done += m_nPixelBytes) {
            if (m_nLeft == 0 && !StartPacket())
                return false;
            // A raw packet stores each of its pixels, so one is taken per step. A repeat packet's
            // single pixel was already taken by StartPacket.
            if (!m_bRepeat && !m_in.Take(m_nPixelBytes, stored))
                return false;
            std::memcpy(out + done, m_bRepeat ? m_pRepeated : stored, m_nPixelBytes);
            --m_nLeft;
        }
        return true;
    }

  private:
    bool StartPacket() {
        std::uint8_t packet = 0;
        if (!m_in.Next(packet))
            return false;
        // The low seven bits hold the count less one, so a packet has 1 to 128 pixels. 0x83
        // repeats one pixel 4 times, and 0x03 is followed by 4 separate pixels.
        m_nLeft = (packet & 0x7Fu) + 1;
        m_bRepeat = (packet & 0x80) != 0;
        // This keeps a pointer, not a copy, so the pixel data must stay alive while the stream is
        // in use.
        return !m_bRepeat || m_in.Take(m_nPixelBytes, m_pRepeated);
    }

    CByteCursor m_in;
    bool m_bRunLength;
    std::size_t m_nPixelBytes;
    std::size_t m_nRowBytes;
    std::size_t m_nLeft = 0; // pixels left in the current packet
    bool m_bRepeat = false;
    const std::uint8_t* m_pRepeated = nullptr;
};

// Reads the colour map entries in file order, so map[0] is the colour for index nMapFirst, not for
// index 0. An empty result means the entries could not be read, and Decode then gives up.
std::vector<CTgaColour> ReadColourMap(CByteView file, const CTgaLayout& layout) {
    std::vector<CTgaColour> map(static_cast<std::size_t>(layout.nMapLength));
    const std::size_t entryBytes = static_cast<std::size_t>(layout.MapEntryBytes());
    const CByteView bytes = file.Sub(layout.nMapOffset, map.size() * entryBytes);
    if (bytes.Size() == 0)
        return {};
    for (std::size_t i = 0; i < map.size(); ++i)
        map[i] = ReadTgaColour(bytes.Data() + i * entryBytes, layout.nMapEntryBits);
    return map;
}

// Works only for 16 and 32 bit pixels, which UsesAlpha makes sure of. The alpha is the fourth byte
// of a 32-bit pixel, the whole second byte of a 16-bit grey one, and the top bit of the second
// byte of a 16-bit colour.
bool RowHasAlpha(const CTgaLayout& layout, const std::uint8_t* row, std::size_t rowBytes) {
    const std::size_t step = static_cast<std::size_t>(layout.PixelBytes());
    for (std::size_t i = 0; i < rowBytes; i += step) {
        const bool seen = layout.nPixelBits == 32         ? row[i + 3] != 0
                          : layout.kind == ETgaKind::Grey ? row[i + 1] != 0
                                                          : (row[i + 1] & 0x80) != 0;
        if (seen)
            return true;
    }
    return false;
}

// Alpha counts only where the header declares it and some value is not zero: writers that fill
// the alpha bits with zeros never meant the picture to be invisible. False also when the pixels
// end early; painting then fails on its own.
bool UsesAlpha(CByteView data, const CTgaLayout& layout, const std::vector<CTgaColour>& map) {
    // In a colour-mapped picture the alpha sits in the map entries, so the pixels need no scan.
    // The single alpha bit of 16-bit entries is not counted.
    if (layout.kind == ETgaKind::ColourMapped)
        return layout.nMapEntryBits == 32 &&
               std::any_of(map.begin(), map.end(), [](const CTgaColour& c) { return c.a != 0; });
    if (layout.nAttributeBits == 0 || (layout.nPixelBits != 16 && layout.nPixelBits != 32))
        return false;
    // This scan has a stream of its own, so Paint still starts at the first pixel. It stops at the
    // first row with a nonzero alpha; a picture whose alpha is all zero is read through twice.
    CTgaPixelStream stream(data, layout);
    std::vector<std::uint8_t> row(stream.RowBytes());
    for (int r = 0; r < layout.nHeight && stream.NextRow(row.data()); ++r)
        if (RowHasAlpha(layout, row.data(), row.size()))
            return true;
    return false;
}

// Turns stored pixels into a bitmap, either 8 bits with a palette or 24 bits, and blends alpha
// over white as it goes, since neither form has an alpha channel. It holds the layout by
// reference, so the layout must outlive it.
class CTgaPainter {
  public:
    CTgaPainter(const CTgaLayout& layout, std::vector<CTgaColour> map, bool alpha)
        : m_layout(layout), m_arrMap(std::move(map)), m_bAlpha(alpha) {}

    // Gives a whole picture or none: when the pixels end early, the rows painted so far are
    // dropped and the result is null.
    std::unique_ptr<CDibSection> Paint(CByteView data) const {
        const int width = m_layout.nWidth;
        const int height = m_layout.nHeight;
        auto dib = m_layout.KeepsPalette() ? CreatePaletteDib(width, height, 8, Palette())
                                           : CreateDibSection(width, height, 24);
        if (!dib)
            return nullptr;
        CTgaPixelStream stream(data, m_layout);
        std::vector<std::uint8_t> stored(stream.RowBytes());
        const std::size_t step = static_cast<std::size_t>(m_layout.PixelBytes());
        for (int r = 0; r < height; ++r) {
            if (!stream.NextRow(stored.data()))
                return nullptr;
            // Rows are stored bottom first unless the header says otherwise. With a height of 3,
            // stored row 0 goes to row 2 of the bitmap.
            std::uint8_t* row = dib->Row(m_layout.bTopDown ? r : height - 1 - r);
            const std::uint8_t* src = stored.data();
            for (int i = 0; i < width; ++i, src += step) {
                // Mirrors the column for right-to-left pictures: with a width of 4, the first
                // stored pixel lands at x = 3.
                const int x = m_layout.bRightToLeft ? width - 1 - i : i;
                if (m_layout.KeepsPalette())
                    row[x] = Index(src);
                else
                    PutColour(row + static_cast<std::size_t>(x) * 3, src);
            }
        }
        return dib;
    }

  private:
    // When UsesAlpha found no alpha worth using, every pixel counts as opaque, whatever its alpha
    // bits hold.
    std::uint8_t Alpha(std::uint8_t a) const { return m_bAlpha ? a : 255; }

    // Grey pictures fold their alpha into the grey itself, so they keep a grey palette.
    std::uint8_t Index(const std::uint8_t* src) const {
        if (m_layout.kind == ETgaKind::Grey && m_layout.nPixelBits == 16)
            return OverWhite(src[0], Alpha(src[1]));
        // The stored index can be used as it is, because Palette() puts nMapFirst entries ahead of
        // the map.
        return src[0];
    }

    // Filler entries come first, so that stored indices need no shifting. With nMapFirst 16, the
    // first map colour becomes palette entry 16. KeepsPalette() has already limited the total to
    // 256 entries.
    std::vector<RGBQUAD> Palette() const {
        if (m_layout.kind == ETgaKind::Grey)
            return GreyRamp();
        std::vector<RGBQUAD> palette(static_cast<std::size_t>(m_layout.nMapFirst),
                                     RGBQUAD{0, 0, 0, 0});
        // Blending the palette once is enough for colour-mapped pictures; Index then copies their
        // pixels unchanged.
        for (const CTgaColour& c : m_arrMap) {
            const std::uint8_t a = Alpha(c.a);
            palette.push_back(MakeRgbQuad(OverWhite(c.r, a), OverWhite(c.g, a), OverWhite(c.b, a)));
        }
        return palette;
    }

    // Indices outside a colour map show black.
    CTgaColour Lookup(const std::uint8_t* src) const {
        // 16-bit indices are stored low byte first.
        const int stored = m_layout.nPixelBits == 16 ? src[0] | (src[1] << 8) : src[0];
        // With nMapFirst 16, a stored 20 means map entry 4, while a stored 10 gives -6 and falls
        // to the black below.
        const int index = stored - m_layout.nMapFirst;
        if (index < 0 || static_cast<std::size_t>(index) >= m_arrMap.size())
            return CTgaColour{0, 0, 0, 255};
        return m_arrMap[static_cast<std::size_t>(index)];
    }

    // Writes one 24-bit pixel in blue, green, red order. Paint calls it only for layouts that keep
    // no palette: true colour, and colour maps too large for 256 entries.
    void PutColour(std::uint8_t* dst, const std::uint8_t* src) const {
        const CTgaColour c = m_layout.kind == ETgaKind::ColourMapped
                                 ? Lookup(src)
                                 : ReadTgaColour(src, m_layout.nPixelBits);
        const std::uint8_t a = Alpha(c.a);
        dst[0] = OverWhite(c.b, a);
        dst[1] = OverWhite(c.g, a);
        dst[2] = OverWhite(c.r, a);
    }

    const CTgaLayout& m_layout;
    std::vector<CTgaColour> m_arrMap;
    bool m_bAlpha;
};

// Holds nothing but the path. ReadHeader and Decode each read the file and parse its header anew,
// so they can be called in any order.
class CTgaReader final : public ICodecReader {
  public:
    explicit CTgaReader(std::string path) : m_strPath(std::move(path)) {}

    bool ReadHeader(CImageHeader& header) override {
        const auto head = ReadFileChunk(m_strPath, 0, kTgaHeaderBytes);
        CTgaLayout layout;
        if (!head || !ParseTgaHeader(head->View(), head->nFileSize, layout))
            return false;
        header.nWidth = layout.nWidth;
        header.nHeight = layout.nHeight;
        // 15-bit pixels take two bytes in the file, so they are reported as 16.
        header.nBitsPerPixel = layout.nPixelBits == 15 ? 16 : layout.nPixelBits;
        header.nColorsUsed = 0;
        // Matches the palette that Paint builds, the filler entries before nMapFirst included; 0
        // stands for a picture without one.
        if (layout.KeepsPalette())
            header.nColorsUsed =
                layout.kind == ETgaKind::Grey ? 256 : layout.nMapFirst + layout.nMapLength;
        header.nPages = 1;
        header.bVector = false;
        return true;
    }

    // Needs the whole file, unlike ReadHeader. The two size arguments are ignored, and only page 0
    // exists.
    std::unique_ptr<CDibSection> Decode(int page, int, int) override {
        const auto file = ReadFileChunk(m_strPath, 0, UINT64_MAX);
        CTgaLayout layout;
        if (page != 0 || !file || !ParseTgaHeader(file->View(), file->nFileSize, layout))
            return nullptr;
        std::vector<CTgaColour> map;
        if (layout.kind == ETgaKind::ColourMapped) {
            map = ReadColourMap(file->View(), layout);
            // Without its map a colour-mapped picture would come out black throughout, so it fails
            // instead.
            if (map.empty())
                return nullptr;
        }
        // The pixels are a view into file, which lives until Paint has returned.
        const CByteView pixels = file->View().From(layout.nPixelOffset);
        const bool alpha = UsesAlpha(pixels, layout, map);
        return CTgaPainter(layout, std::move(map), alpha).Paint(pixels);
    }

  private:
    std::string m_strPath;
};

// The dot must come after the last slash: in "a.tga/picture" it belongs to the folder, so there is
// no extension. Case does not matter.
bool HasTgaExtension(const std::string& path) {
    const std::size_t dot = path.find_last_of('.');
    const std::size_t slash = path.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return false;
    std::string extension = path.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == "tga" || extension == "targa";
}
} // namespace

// The name is tested first, so a file with another extension is not even read.
std::unique_ptr<ICodecReader> OpenTgaReader(const std::string& path) {
    if (!HasTgaExtension(path))
        return nullptr;
    const auto head = ReadFileChunk(path, 0, kTgaHeaderBytes);
    CTgaLayout layout;
    if (!head || !ParseTgaHeader(head->View(), head->nFileSize, layout))
        return nullptr;
    return std::make_unique<CTgaReader>(path);
}
