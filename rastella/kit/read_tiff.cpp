// SPDX-License-Identifier: GPL-3.0-or-later
// TIFF reader over libtiff: strips and tiles, every compression libtiff was built with, every
// directory a page. Palette, bilevel and grey images of up to 8 bits are read as indices and
// keep a palette; everything else goes through libtiff's RGBA conversion (YCbCr, CMYK, 16 bits,
// alpha composed over white) and becomes 24 bits.
#include "rastella/kit/codec_reader.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <vector>

#include <tiffio.h>

namespace {
// A file with more directories than this is taken as damaged.
constexpr tdir_t kMaxPages = 65535;
// No single allocation libtiff makes for us may exceed this.
constexpr tmsize_t kMaxLibraryAllocation = tmsize_t{512} << 20;

int Silent(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

struct CTiffCloser {
    void operator()(TIFF* tif) const { TIFFClose(tif); }
};
using CTiffFile = std::unique_ptr<TIFF, CTiffCloser>;

CTiffFile OpenTiff(const std::string& path) {
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options)
        return nullptr;
    TIFFOpenOptionsSetErrorHandlerExtR(options, Silent, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, Silent, nullptr);
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, kMaxLibraryAllocation);
    // "m": read, never map the file, so a file cut short underneath cannot fault.
    CTiffFile tif(TIFFOpenExt(path.c_str(), "rm", options));
    TIFFOpenOptionsFree(options);
    return tif;
}

struct CTiffPage {
    std::uint32_t nWidth = 0;
    std::uint32_t nHeight = 0;
    std::uint16_t nBits = 1;
    std::uint16_t nPhotometric = PHOTOMETRIC_MINISBLACK;
    std::uint16_t nOrientation = ORIENTATION_TOPLEFT;
    bool bIndexed = false; // read as palette indices

    int DibBits() const { return bIndexed ? (nBits == 2 ? 4 : nBits) : 24; }
};

bool DescribePage(TIFF* tif, CTiffPage& page) {
    std::uint16_t samples = 1, format = SAMPLEFORMAT_UINT, compression = COMPRESSION_NONE;
    if (!TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &page.nWidth) ||
        !TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &page.nHeight))
        return false;
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &page.nBits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &format);
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &page.nOrientation);
    if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &page.nPhotometric))
        page.nPhotometric = samples >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK;
    if (page.nWidth == 0 || page.nHeight == 0 || page.nWidth > INT32_MAX ||
        page.nHeight > INT32_MAX || !TIFFIsCODECConfigured(compression))
        return false;
    std::uint16_t* red = nullptr;
    std::uint16_t* green = nullptr;
    std::uint16_t* blue = nullptr;
    const bool indexedPhotometric = page.nPhotometric == PHOTOMETRIC_MINISBLACK ||
                                    page.nPhotometric == PHOTOMETRIC_MINISWHITE ||
                                    (page.nPhotometric == PHOTOMETRIC_PALETTE &&
                                     TIFFGetField(tif, TIFFTAG_COLORMAP, &red, &green, &blue));
    page.bIndexed = samples == 1 && format == SAMPLEFORMAT_UINT && indexedPhotometric &&
                    (page.nBits == 1 || page.nBits == 2 || page.nBits == 4 || page.nBits == 8);
    char message[1024] = {};
    if (!page.bIndexed && !TIFFRGBAImageOK(tif, message))
        return false;
    return DibSizeAcceptable(static_cast<int>(page.nWidth), static_cast<int>(page.nHeight),
                             page.DibBits());
}

std::vector<RGBQUAD> IndexedPalette(TIFF* tif, const CTiffPage& page) {
    const std::size_t count = std::size_t{1} << page.nBits;
    std::vector<RGBQUAD> palette(count);
    if (page.nPhotometric == PHOTOMETRIC_PALETTE) {
        std::uint16_t* red = nullptr;
        std::uint16_t* green = nullptr;
        std::uint16_t* blue = nullptr;
        TIFFGetField(tif, TIFFTAG_COLORMAP, &red, &green, &blue);
        // Some writers store 8-bit values in the 16-bit colour map.
        bool eightBit = true;
        for (std::size_t i = 0; i < count && eightBit; ++i)
            eightBit = red[i] < 256 && green[i] < 256 && blue[i] < 256;
        const int shift = eightBit ? 0 : 8;
        for (std::size_t i = 0; i < count; ++i)
            palette[i] =
                RGBQUAD{static_cast<BYTE>(blue[i] >> shift), static_cast<BYTE>(green[i] >> shift),
                        static_cast<BYTE>(red[i] >> shift), 0};
        return palette;
    }
    for (std::size_t i = 0; i < count; ++i) {
        BYTE v = static_cast<BYTE>(i * 255 / (count - 1));
        if (page.nPhotometric == PHOTOMETRIC_MINISWHITE)
            v = static_cast<BYTE>(255 - v);
        palette[i] = RGBQUAD{v, v, v, 0};
    }
    return palette;
}

// Raw rows of an indexed page, strip by strip or tile by tile, into the bitmap's rows.
bool ReadIndexedRows(TIFF* tif, const CTiffPage& page, CDibSection& dib) {
    const std::size_t rowBytes = (static_cast<std::size_t>(page.nWidth) * page.nBits + 7) / 8;
    if (TIFFIsTiled(tif)) {
        std::uint32_t tileWidth = 0, tileHeight = 0;
        TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tileWidth);
        TIFFGetField(tif, TIFFTAG_TILELENGTH, &tileHeight);
        const tmsize_t tileSize = TIFFTileSize(tif);
        const tmsize_t tileRow = TIFFTileRowSize(tif);
        if (tileWidth == 0 || tileHeight == 0 || tileSize <= 0 || tileRow <= 0 ||
            (static_cast<std::uint64_t>(tileWidth) * page.nBits) % 8 != 0 ||
            static_cast<std::uint64_t>(tileRow) * tileHeight > static_cast<std::uint64_t>(tileSize))
            return false;
        std::vector<std::uint8_t> tile(static_cast<std::size_t>(tileSize));
        for (std::uint32_t ty = 0; ty < page.nHeight; ty += tileHeight)
            for (std::uint32_t tx = 0; tx < page.nWidth; tx += tileWidth) {
                if (TIFFReadEncodedTile(tif, TIFFComputeTile(tif, tx, ty, 0, 0), tile.data(),
                                        tileSize) < 0)
                    return false;
                const std::size_t offset = static_cast<std::size_t>(tx) * page.nBits / 8;
                const std::size_t bytes =
                    std::min<std::size_t>(static_cast<std::size_t>(tileRow), rowBytes - offset);
                for (std::uint32_t r = 0; r < tileHeight && ty + r < page.nHeight; ++r)
                    std::memcpy(dib.Row(static_cast<int>(ty + r)) + offset,
                                tile.data() + static_cast<std::size_t>(r) * tileRow, bytes);
            }
        return true;
    }
    std::uint32_t rowsPerStrip = page.nHeight;
    TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
    rowsPerStrip = std::clamp<std::uint32_t>(rowsPerStrip, 1, page.nHeight);
    const tmsize_t stripSize = TIFFStripSize(tif);
    if (stripSize <= 0)
        return false;
    std::vector<std::uint8_t> strip(static_cast<std::size_t>(stripSize));
    for (std::uint32_t y = 0; y < page.nHeight; y += rowsPerStrip) {
        const std::uint32_t rows = std::min(rowsPerStrip, page.nHeight - y);
        const tmsize_t got =
            TIFFReadEncodedStrip(tif, TIFFComputeStrip(tif, y, 0), strip.data(), stripSize);
        if (got < static_cast<tmsize_t>(rowBytes * rows))
            return false;
        for (std::uint32_t r = 0; r < rows; ++r)
            std::memcpy(dib.Row(static_cast<int>(y + r)), strip.data() + rowBytes * r, rowBytes);
    }
    return true;
}

int GetIndex(const std::uint8_t* row, int x, int bits) {
    const int perByte = 8 / bits;
    return (row[x / perByte] >> ((perByte - 1 - x % perByte) * bits)) & ((1 << bits) - 1);
}

void SetIndex(std::uint8_t* row, int x, int bits, int value) {
    const int perByte = 8 / bits;
    const int shift = (perByte - 1 - x % perByte) * bits;
    std::uint8_t& b = row[x / perByte];
    b = static_cast<std::uint8_t>((b & ~(((1 << bits) - 1) << shift)) | (value << shift));
}

// Widens 2-bit indices to 4 bits in place, from the right so nothing is overwritten early.
void Widen2To4(std::uint8_t* row, int width) {
    for (int x = width - 1; x >= 0; --x)
        SetIndex(row, x, 4, GetIndex(row, x, 2));
}

// Mirrors and flips as libtiff's RGBA reading does for the same orientation tag, so every page
// of a file turns the same way whichever path reads it.
void ApplyOrientation(const CTiffPage& page, CDibSection& dib) {
    const std::uint16_t o = page.nOrientation;
    const bool mirror = o == ORIENTATION_TOPRIGHT || o == ORIENTATION_BOTRIGHT ||
                        o == ORIENTATION_RIGHTTOP || o == ORIENTATION_RIGHTBOT;
    const bool flip = o == ORIENTATION_BOTRIGHT || o == ORIENTATION_BOTLEFT ||
                      o == ORIENTATION_RIGHTBOT || o == ORIENTATION_LEFTBOT;
    const int bits = dib.BitsPerPixel();
    if (mirror)
        for (int y = 0; y < dib.Height(); ++y)
            for (int x = 0, z = dib.Width() - 1; x < z; ++x, --z) {
                std::uint8_t* row = dib.Row(y);
                const int a = GetIndex(row, x, bits);
                SetIndex(row, x, bits, GetIndex(row, z, bits));
                SetIndex(row, z, bits, a);
            }
    if (flip)
        for (int y = 0, z = dib.Height() - 1; y < z; ++y, --z)
            std::swap_ranges(dib.Row(y), dib.Row(y) + dib.Stride(), dib.Row(z));
}

std::unique_ptr<CDibSection> DecodeIndexed(TIFF* tif, const CTiffPage& page) {
    std::unique_ptr<CDibSection> dib = CreateDibSection(
        static_cast<int>(page.nWidth), static_cast<int>(page.nHeight), page.DibBits());
    if (!dib)
        return nullptr;
    dib->palette = IndexedPalette(tif, page);
    dib->bmih.biClrUsed = static_cast<DWORD>(dib->palette.size());
    if (!ReadIndexedRows(tif, page, *dib))
        return nullptr;
    if (page.nBits == 2)
        for (int y = 0; y < dib->Height(); ++y)
            Widen2To4(dib->Row(y), dib->Width());
    ApplyOrientation(page, *dib);
    return dib;
}

std::unique_ptr<CDibSection> DecodeRgba(TIFF* tif, const CTiffPage& page) {
    const int width = static_cast<int>(page.nWidth);
    const int height = static_cast<int>(page.nHeight);
    if (!DibSizeAcceptable(width, height, 32))
        return nullptr;
    std::unique_ptr<CDibSection> dib = CreateDibSection(width, height, 24);
    if (!dib)
        return nullptr;
    std::vector<std::uint32_t> raster(static_cast<std::size_t>(width) * height);
    TIFFRGBAImage image;
    char message[1024] = {};
    if (!TIFFRGBAImageBegin(&image, tif, 1, message))
        return nullptr;
    image.req_orientation = ORIENTATION_TOPLEFT;
    const int ok = TIFFRGBAImageGet(&image, raster.data(), page.nWidth, page.nHeight);
    TIFFRGBAImageEnd(&image);
    if (!ok)
        return nullptr;
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* src = &raster[static_cast<std::size_t>(y) * width];
        std::uint8_t* dst = dib->Row(y);
        for (int x = 0; x < width; ++x, dst += 3) {
            // The raster holds premultiplied alpha: composing over white adds what shows through.
            const std::uint32_t p = src[x];
            const int show = 255 - static_cast<int>(TIFFGetA(p));
            dst[0] = static_cast<std::uint8_t>(std::min<int>(255, TIFFGetB(p) + show));
            dst[1] = static_cast<std::uint8_t>(std::min<int>(255, TIFFGetG(p) + show));
            dst[2] = static_cast<std::uint8_t>(std::min<int>(255, TIFFGetR(p) + show));
        }
    }
    return dib;
}

class CTiffReader : public ICodecReader {
  public:
    explicit CTiffReader(std::string path) : m_strPath(std::move(path)) {}

    bool ReadHeader(CImageHeader& header) override {
        CTiffFile tif = OpenTiff(m_strPath);
        if (!tif)
            return false;
        const tdir_t pages = TIFFNumberOfDirectories(tif.get());
        CTiffPage page;
        if (pages == 0 || !TIFFSetDirectory(tif.get(), 0) || !DescribePage(tif.get(), page))
            return false;
        header.nWidth = static_cast<int>(page.nWidth);
        header.nHeight = static_cast<int>(page.nHeight);
        header.nBitsPerPixel = page.DibBits();
        header.nColorsUsed = page.bIndexed ? 1 << page.nBits : 0;
        header.nPages = static_cast<int>(std::min(pages, kMaxPages));
        return true;
    }

    std::unique_ptr<CDibSection> Decode(int page, int, int) override {
        CTiffFile tif = OpenTiff(m_strPath);
        CTiffPage facts;
        if (!tif || page < 0 || !TIFFSetDirectory(tif.get(), static_cast<tdir_t>(page)) ||
            !DescribePage(tif.get(), facts))
            return nullptr;
        return facts.bIndexed ? DecodeIndexed(tif.get(), facts) : DecodeRgba(tif.get(), facts);
    }

  private:
    std::string m_strPath;
};

bool HasTiffSignature(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    unsigned char magic[4] = {};
    const bool read = std::fread(magic, 1, 4, file) == 4;
    std::fclose(file);
    // Classic TIFF (42) and BigTIFF (43), either byte order.
    return read && ((magic[0] == 'I' && magic[1] == 'I' && magic[3] == 0 &&
                     (magic[2] == 42 || magic[2] == 43)) ||
                    (magic[0] == 'M' && magic[1] == 'M' && magic[2] == 0 &&
                     (magic[3] == 42 || magic[3] == 43)));
}
} // namespace

std::unique_ptr<ICodecReader> OpenTiffReader(const std::string& path) {
    if (!HasTiffSignature(path))
        return nullptr;
    return std::make_unique<CTiffReader>(path);
}
