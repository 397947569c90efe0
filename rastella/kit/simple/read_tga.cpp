// SPDX-License-Identifier: GPL-3.0-or-later
// TGA reader: colour-mapped, true-colour and grey pictures, plain or run-length coded. The format
// has no signature, so a file is taken for TGA only by its name and a sane header.
#include "rastella/kit/codec_reader.h"
#include "rastella/kit/simple/byte_reader.h"
#include "rastella/kit/simple/pixel_helpers.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

namespace {
constexpr std::size_t kTgaHeaderBytes = 18;

enum class ETgaKind { ColourMapped, TrueColour, Grey };

struct CTgaLayout {
    ETgaKind kind = ETgaKind::TrueColour;
    bool bRunLength = false;
    int nWidth = 0;
    int nHeight = 0;
    int nPixelBits = 0;     // 8, 15, 16, 24 or 32
    int nAttributeBits = 0; // alpha bits per pixel the header declares
    bool bTopDown = false;
    bool bRightToLeft = false;
    int nMapFirst = 0;
    int nMapLength = 0;
    int nMapEntryBits = 0;
    std::uint64_t nMapOffset = 0;
    std::uint64_t nPixelOffset = 0;

    int PixelBytes() const { return (nPixelBits + 7) / 8; }
    int MapEntryBytes() const { return (nMapEntryBits + 7) / 8; }
    // A colour map that fits in 256 entries keeps its indices; anything else becomes 24 bits.
    bool KeepsPalette() const {
        return kind == ETgaKind::Grey ||
               (kind == ETgaKind::ColourMapped && nPixelBits == 8 && nMapFirst + nMapLength <= 256);
    }
};

bool IsTrueColourDepth(int bits) {
    return bits == 15 || bits == 16 || bits == 24 || bits == 32;
}

bool ParseTgaHeader(CByteView head, std::uint64_t fileSize, CTgaLayout& layout) {
    layout = CTgaLayout{};
    if (!head.Has(0, kTgaHeaderBytes))
        return false;
    const int idLength = head.U8(0);
    const int mapType = head.U8(1);
    const int imageType = head.U8(2);
    const int descriptor = head.U8(17);
    if (mapType > 1 || (descriptor & 0xC0) != 0) // interleaved rows are long obsolete
        return false;
    layout.bRunLength = imageType >= 9;
    switch (imageType & 7) {
    case 1:
        layout.kind = ETgaKind::ColourMapped;
        break;
    case 2:
        layout.kind = ETgaKind::TrueColour;
        break;
    case 3:
        layout.kind = ETgaKind::Grey;
        break;
    default:
        return false;
    }
    if (imageType != 1 && imageType != 2 && imageType != 3 && imageType != 9 && imageType != 10 &&
        imageType != 11)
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

    switch (layout.kind) {
    case ETgaKind::ColourMapped:
        if (mapType != 1 || layout.nMapLength == 0 ||
            (layout.nPixelBits != 8 && layout.nPixelBits != 16))
            return false;
        break;
    case ETgaKind::TrueColour:
        if (!IsTrueColourDepth(layout.nPixelBits))
            return false;
        break;
    case ETgaKind::Grey:
        if (layout.nPixelBits != 8 && layout.nPixelBits != 16)
            return false;
        break;
    }
    if (mapType == 1 && !IsTrueColourDepth(layout.nMapEntryBits))
        return false;
    const std::uint64_t mapBytes =
        mapType == 1 ? static_cast<std::uint64_t>(layout.nMapLength) * layout.MapEntryBytes() : 0;
    layout.nMapOffset = kTgaHeaderBytes + idLength;
    layout.nPixelOffset = layout.nMapOffset + mapBytes;
    if (layout.nPixelOffset >= fileSize)
        return false;
    if (!layout.bRunLength &&
        static_cast<std::uint64_t>(layout.nWidth) * layout.nHeight * layout.PixelBytes() >
            fileSize - layout.nPixelOffset)
        return false;
    return FitsInDib(layout.nWidth, layout.nHeight, layout.KeepsPalette() ? 8 : 24);
}

// One colour with its alpha, from a 15, 16, 24 or 32 bit entry stored blue first.
struct CTgaColour {
    std::uint8_t b = 0, g = 0, r = 0, a = 255;
};

CTgaColour ReadColour(const std::uint8_t* p, int bits) {
    if (bits == 15 || bits == 16) {
        const int v = p[0] | (p[1] << 8);
        const auto five = [](int x) { return static_cast<std::uint8_t>((x << 3) | (x >> 2)); };
        return CTgaColour{five(v & 31), five((v >> 5) & 31), five((v >> 10) & 31),
                          static_cast<std::uint8_t>((bits == 16 && !(v & 0x8000)) ? 0 : 255)};
    }
    return CTgaColour{p[0], p[1], p[2], bits == 32 ? p[3] : std::uint8_t{255}};
}

// Stored pixels in file order, whole picture, run-length packets expanded.
bool ReadStoredPixels(CByteView data, const CTgaLayout& layout, std::vector<std::uint8_t>& out) {
    const std::size_t pixelBytes = static_cast<std::size_t>(layout.PixelBytes());
    const std::size_t total = static_cast<std::size_t>(layout.nWidth) * layout.nHeight * pixelBytes;
    CByteCursor in(data);
    out.resize(total);
    if (!layout.bRunLength) {
        const std::uint8_t* raw = nullptr;
        if (!in.Take(total, raw))
            return false;
        std::memcpy(out.data(), raw, total);
        return true;
    }
    // Packets may run on across rows, as many writers let them.
    std::size_t done = 0;
    while (done < total) {
        std::uint8_t packet = 0;
        const std::uint8_t* bytes = nullptr;
        if (!in.Next(packet))
            return false;
        const std::size_t count =
            std::min<std::size_t>((packet & 0x7F) + 1, (total - done) / pixelBytes);
        if (packet & 0x80) {
            if (!in.Take(pixelBytes, bytes))
                return false;
            for (std::size_t i = 0; i < count; ++i, done += pixelBytes)
                std::memcpy(out.data() + done, bytes, pixelBytes);
        } else {
            if (!in.Take(((packet & 0x7F) + 1) * pixelBytes, bytes))
                return false;
            std::memcpy(out.data() + done, bytes, count * pixelBytes);
            done += count * pixelBytes;
        }
    }
    return true;
}

std::vector<CTgaColour> ReadColourMap(CByteView file, const CTgaLayout& layout) {
    std::vector<CTgaColour> map(static_cast<std::size_t>(layout.nMapLength));
    const CByteView bytes = file.Sub(layout.nMapOffset, map.size() * layout.MapEntryBytes());
    if (bytes.Size() == 0)
        return {};
    for (std::size_t i = 0; i < map.size(); ++i)
        map[i] = ReadColour(bytes.Data() + i * layout.MapEntryBytes(), layout.nMapEntryBits);
    return map;
}

// Where alpha is declared but every value is zero, the writer did not mean transparency.
bool UsesAlpha(const CTgaLayout& layout, const std::vector<CTgaColour>& map,
               const std::vector<std::uint8_t>& pixels) {
    if (layout.kind == ETgaKind::ColourMapped)
        return layout.nMapEntryBits == 32 &&
               std::any_of(map.begin(), map.end(), [](const CTgaColour& c) { return c.a != 0; });
    if (layout.nAttributeBits == 0 || !(layout.nPixelBits == 16 || layout.nPixelBits == 32))
        return false;
    const std::size_t step = static_cast<std::size_t>(layout.PixelBytes());
    for (std::size_t i = 0; i < pixels.size(); i += step) {
        const bool transparent = layout.nPixelBits == 32         ? pixels[i + 3] != 0
                                 : layout.kind == ETgaKind::Grey ? pixels[i + 1] != 0
                                                                 : (pixels[i + 1] & 0x80) != 0;
        if (transparent)
            return true;
    }
    return false;
}

class CTgaPainter {
  public:
    CTgaPainter(const CTgaLayout& layout, std::vector<CTgaColour> map, bool alpha)
        : m_layout(layout), m_arrMap(std::move(map)), m_bAlpha(alpha) {}

    std::unique_ptr<CDibSection> Paint(const std::vector<std::uint8_t>& pixels) const {
        auto dib = m_layout.KeepsPalette()
                       ? CreatePaletteDib(m_layout.nWidth, m_layout.nHeight, 8, Palette())
                       : CreateDibSection(m_layout.nWidth, m_layout.nHeight, 24);
        if (!dib)
            return nullptr;
        const std::size_t step = static_cast<std::size_t>(m_layout.PixelBytes());
        for (int r = 0; r < m_layout.nHeight; ++r) {
            std::uint8_t* row = dib->Row(m_layout.bTopDown ? r : m_layout.nHeight - 1 - r);
            const std::uint8_t* src =
                pixels.data() + static_cast<std::size_t>(r) * m_layout.nWidth * step;
            for (int i = 0; i < m_layout.nWidth; ++i, src += step) {
                const int x = m_layout.bRightToLeft ? m_layout.nWidth - 1 - i : i;
                if (m_layout.KeepsPalette())
                    row[x] = Index(src);
                else
                    PutColour(row + static_cast<std::size_t>(x) * 3, src);
            }
        }
        return dib;
    }

  private:
    std::uint8_t Alpha(std::uint8_t a) const { return m_bAlpha ? a : 255; }

    // Grey pictures carry their alpha into the grey itself, so they keep a grey palette.
    std::uint8_t Index(const std::uint8_t* src) const {
        if (m_layout.kind == ETgaKind::Grey)
            return m_layout.nPixelBits == 16 ? OverWhite(src[0], Alpha(src[1])) : src[0];
        return src[0];
    }

    std::vector<RGBQUAD> Palette() const {
        if (m_layout.kind == ETgaKind::Grey)
            return GreyRamp();
        std::vector<RGBQUAD> palette(static_cast<std::size_t>(m_layout.nMapFirst),
                                     RGBQUAD{0, 0, 0, 0});
        for (const CTgaColour& c : m_arrMap) {
            const std::uint8_t a = Alpha(c.a);
            palette.push_back(MakeRgbQuad(OverWhite(c.r, a), OverWhite(c.g, a), OverWhite(c.b, a)));
        }
        return palette;
    }

    void PutColour(std::uint8_t* dst, const std::uint8_t* src) const {
        CTgaColour c;
        if (m_layout.kind == ETgaKind::ColourMapped) {
            const int index =
                (m_layout.nPixelBits == 16 ? src[0] | (src[1] << 8) : src[0]) - m_layout.nMapFirst;
            if (index >= 0 && static_cast<std::size_t>(index) < m_arrMap.size())
                c = m_arrMap[static_cast<std::size_t>(index)];
            else
                c = CTgaColour{0, 0, 0, 255};
        } else {
            c = ReadColour(src, m_layout.nPixelBits);
        }
        const std::uint8_t a = Alpha(c.a);
        dst[0] = OverWhite(c.b, a);
        dst[1] = OverWhite(c.g, a);
        dst[2] = OverWhite(c.r, a);
    }

    const CTgaLayout& m_layout;
    std::vector<CTgaColour> m_arrMap;
    bool m_bAlpha;
};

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
        header.nBitsPerPixel = layout.nPixelBits == 15 ? 16 : layout.nPixelBits;
        header.nColorsUsed =
            layout.KeepsPalette()
                ? (layout.kind == ETgaKind::Grey ? 256 : layout.nMapFirst + layout.nMapLength)
                : 0;
        header.nPages = 1;
        header.bVector = false;
        return true;
    }

    std::unique_ptr<CDibSection> Decode(int page, int, int) override {
        const auto file = ReadFileChunk(m_strPath, 0, UINT64_MAX);
        CTgaLayout layout;
        if (page != 0 || !file || !ParseTgaHeader(file->View(), file->nFileSize, layout))
            return nullptr;
        auto map = layout.kind == ETgaKind::ColourMapped ? ReadColourMap(file->View(), layout)
                                                         : std::vector<CTgaColour>{};
        if (layout.kind == ETgaKind::ColourMapped && map.empty())
            return nullptr;
        std::vector<std::uint8_t> pixels;
        if (!ReadStoredPixels(file->View().From(layout.nPixelOffset), layout, pixels))
            return nullptr;
        const bool alpha = UsesAlpha(layout, map, pixels);
        return CTgaPainter(layout, std::move(map), alpha).Paint(pixels);
    }

  private:
    std::string m_strPath;
};

bool HasTgaExtension(const std::string& path) {
    const std::size_t dot = path.find_last_of('.');
    const std::size_t slash = path.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return false;
    std::string ext = path.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == "tga" || ext == "targa";
}
} // namespace

std::unique_ptr<ICodecReader> OpenTgaReader(const std::string& path) {
    if (!HasTgaExtension(path))
        return nullptr;
    const auto head = ReadFileChunk(path, 0, kTgaHeaderBytes);
    CTgaLayout layout;
    if (!head || !ParseTgaHeader(head->View(), head->nFileSize, layout))
        return nullptr;
    return std::make_unique<CTgaReader>(path);
}
