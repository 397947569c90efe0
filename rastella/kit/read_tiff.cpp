// SPDX-License-Identifier: GPL-3.0-or-later
// TIFF reader over libtiff: strips and tiles, every compression libtiff was built with, every
// directory a page. Palette, bilevel and grey images of 1, 2, 4 or 8 bits are read as indices
// and keep a palette; other unsigned samples of 1 to 16 bits (grey, RGB, CMYK, 16-bit palettes)
// are converted here; what only libtiff's RGBA conversion understands (YCbCr, CIE L*a*b*,
// LogLuv) goes through it. Alpha is composed over white. An ICC profile takes grey, RGB,
// palette, YCbCr and CMYK pages to sRGB (palettes by their entries).
#include "rastella/kit/codec_reader.h"

#include "rastella/kit/tiff_samples.h"

#include "platform/files/fs_files.h"
#include "rastella/kit/simple/byte_reader.h"
#include "rastella/kit/zeroed_buffer.h"

#include <unistd.h>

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
    CFileDescriptor fd = OpenRegularFile(path);
    // "m": read, never map the file, so a file cut short underneath cannot fault.
    CTiffFile tif(fd.Valid() ? TIFFFdOpenExt(fd.Get(), path.c_str(), "rm", options) : nullptr);
    TIFFOpenOptionsFree(options);
    // Once open, libtiff closes the descriptor with the file.
    if (tif)
        fd.Release();
    return tif;
}

enum class ETiffPath { Indexed, Samples, Rgba };

struct CTiffPage {
    ETiffPath ePath = ETiffPath::Rgba;
    CTiffSampleLayout layout;
    std::uint16_t nOrientation = ORIENTATION_TOPLEFT;
    EColorVerdict eColorVerdict = EColorVerdict::kAsDecoded;

    int DibBits() const {
        switch (ePath) {
        case ETiffPath::Indexed:
            return layout.geometry.nBits == 2 ? 4 : layout.geometry.nBits;
        case ETiffPath::Samples:
            return layout.DibBits();
        default:
            return 24;
        }
    }
    int Colors() const {
        if (DibBits() > 8)
            return 0;
        return ePath == ETiffPath::Indexed ? static_cast<int>(layout.arrPalette.size()) : 256;
    }
};

// Palette entries of an index of the given depth: the colour map, or grey levels.
std::vector<RGBQUAD> IndexPalette(TIFF* tif, std::uint16_t photometric, int bits) {
    const std::size_t count = std::size_t{1} << bits;
    std::vector<RGBQUAD> palette(count);
    std::uint16_t* red = nullptr;
    std::uint16_t* green = nullptr;
    std::uint16_t* blue = nullptr;
    if (photometric == PHOTOMETRIC_PALETTE &&
        TIFFGetField(tif, TIFFTAG_COLORMAP, &red, &green, &blue)) {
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
        if (photometric == PHOTOMETRIC_MINISWHITE)
            v = static_cast<BYTE>(255 - v);
        palette[i] = RGBQUAD{v, v, v, 0};
    }
    return palette;
}

// How many samples make up the colour, 0 for a photometric handled only by libtiff.
int ColorSamples(TIFF* tif, std::uint16_t photometric) {
    switch (photometric) {
    case PHOTOMETRIC_MINISBLACK:
    case PHOTOMETRIC_MINISWHITE:
    case PHOTOMETRIC_PALETTE:
        return 1;
    case PHOTOMETRIC_RGB:
        return 3;
    case PHOTOMETRIC_SEPARATED: {
        std::uint16_t inks = INKSET_CMYK;
        TIFFGetFieldDefaulted(tif, TIFFTAG_INKSET, &inks);
        return inks == INKSET_CMYK ? 4 : 0;
    }
    default:
        return 0;
    }
}

void FindAlpha(TIFF* tif, CTiffSampleLayout& layout) {
    std::uint16_t count = 0;
    std::uint16_t* kinds = nullptr;
    if (!TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &count, &kinds) || !kinds)
        return;
    const int first = layout.nSamples - count;
    for (int i = 0; i < count; ++i)
        if ((kinds[i] == EXTRASAMPLE_ASSOCALPHA || kinds[i] == EXTRASAMPLE_UNASSALPHA) &&
            first + i >= layout.nColorSamples) {
            layout.nAlpha = first + i;
            layout.bAssociatedAlpha = kinds[i] == EXTRASAMPLE_ASSOCALPHA;
            return;
        }
}

// The plan for the page's ICC profile, for the colours its photometric gives; none for
// photometrics that a profile cannot describe here (CIE L*a*b*, LogLuv, other inks).
CColorPlan PlanColors(TIFF* tif, const CTiffSampleLayout& layout) {
    std::uint32_t size = 0;
    const std::uint8_t* profile = nullptr;
    if (!TIFFGetField(tif, TIFFTAG_ICCPROFILE, &size, &profile) || !profile || size == 0)
        return CColorPlan{};
    switch (layout.nPhotometric) {
    case PHOTOMETRIC_MINISBLACK:
    case PHOTOMETRIC_MINISWHITE:
        return PlanForGreys(profile, size);
    case PHOTOMETRIC_RGB:
    case PHOTOMETRIC_PALETTE:
    case PHOTOMETRIC_YCBCR:
        return PlanFromIccProfile(profile, size, EColorLayout::kBgr);
    case PHOTOMETRIC_SEPARATED:
        return layout.nColorSamples == 4 ? PlanFromIccProfile(profile, size, EColorLayout::kCmyk)
                                         : CColorPlan{};
    default:
        return CColorPlan{};
    }
}

void ApplyPlan(CColorPlan plan, CTiffPage& page) {
    page.eColorVerdict = plan.eVerdict;
    if (!plan.pConversion)
        return;
    // Palettes are converted once here; pixels when they are decoded.
    if (!page.layout.arrPalette.empty() && page.layout.nColorSamples == 1 &&
        (page.ePath == ETiffPath::Indexed || page.layout.nPhotometric == PHOTOMETRIC_PALETTE)) {
        plan.pConversion->ConvertPalette(page.layout.arrPalette.data(),
                                         page.layout.arrPalette.size());
        return;
    }
    page.layout.pConversion = std::move(plan.pConversion);
}

bool DescribePage(TIFF* tif, CTiffPage& page) {
    CTiffSampleLayout& layout = page.layout;
    CTiffGeometry& g = layout.geometry;
    std::uint16_t bits = 1, samples = 1, format = SAMPLEFORMAT_UINT;
    std::uint16_t compression = COMPRESSION_NONE, planar = PLANARCONFIG_CONTIG;
    if (!TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &g.nWidth) ||
        !TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &g.nHeight))
        return false;
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &format);
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &page.nOrientation);
    if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &layout.nPhotometric))
        layout.nPhotometric = samples >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK;
    // Checked here as well as at opening: pages after the first are described only when decoded.
    if (!WithinPixelLimit(g.nWidth, g.nHeight) || samples == 0 ||
        !TIFFIsCODECConfigured(compression))
        return false;
    g.nBits = bits;
    layout.nSamples = samples;
    layout.nColorSamples = ColorSamples(tif, layout.nPhotometric);
    // "Untyped" samples are unsigned integers to every writer that uses the value.
    const bool unsignedSamples = format == SAMPLEFORMAT_UINT || format == SAMPLEFORMAT_VOID;
    const bool plain = unsignedSamples && bits >= 1 && bits <= 16 && layout.nColorSamples > 0 &&
                       samples >= layout.nColorSamples &&
                       (planar == PLANARCONFIG_CONTIG || planar == PLANARCONFIG_SEPARATE);
    if (plain) {
        g.nPlanes = planar == PLANARCONFIG_SEPARATE ? samples : 1;
        g.nSamplesPerPlane = planar == PLANARCONFIG_SEPARATE ? 1 : samples;
        FindAlpha(tif, layout);
        const bool indexed = samples == 1 && (bits == 1 || bits == 2 || bits == 4 || bits == 8);
        if (layout.nColorSamples == 1 && (indexed || layout.nPhotometric == PHOTOMETRIC_PALETTE))
            layout.arrPalette = IndexPalette(tif, layout.nPhotometric, bits);
        page.ePath = indexed ? ETiffPath::Indexed : ETiffPath::Samples;
    } else {
        char message[1024] = {};
        if (!TIFFRGBAImageOK(tif, message))
            return false;
        page.ePath = ETiffPath::Rgba;
    }
    ApplyPlan(PlanColors(tif, layout), page);
    return DibSizeAcceptable(static_cast<int>(g.nWidth), static_cast<int>(g.nHeight),
                             page.DibBits());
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

void SwapPixels(std::uint8_t* row, int a, int b, int bits) {
    if (bits == 24) {
        std::swap_ranges(row + 3 * a, row + 3 * a + 3, row + 3 * b);
        return;
    }
    const int v = GetIndex(row, a, bits);
    SetIndex(row, a, bits, GetIndex(row, b, bits));
    SetIndex(row, b, bits, v);
}

// Mirrors and flips as libtiff's RGBA reading does for the same orientation tag, so pages
// turn the same way whichever path reads them.
void ApplyOrientation(std::uint16_t o, CDibSection& dib) {
    const bool mirror = o == ORIENTATION_TOPRIGHT || o == ORIENTATION_BOTRIGHT ||
                        o == ORIENTATION_RIGHTTOP || o == ORIENTATION_RIGHTBOT;
    const bool flip = o == ORIENTATION_BOTRIGHT || o == ORIENTATION_BOTLEFT ||
                      o == ORIENTATION_RIGHTBOT || o == ORIENTATION_LEFTBOT;
    if (mirror)
        for (int y = 0; y < dib.Height(); ++y)
            for (int x = 0, z = dib.Width() - 1; x < z; ++x, --z)
                SwapPixels(dib.Row(y), x, z, dib.BitsPerPixel());
    if (flip)
        for (int y = 0, z = dib.Height() - 1; y < z; ++y, --z)
            std::swap_ranges(dib.Row(y), dib.Row(y) + dib.Stride(), dib.Row(z));
}

std::unique_ptr<CDibSection> DecodeIndexed(TIFF* tif, const CTiffPage& page) {
    const CTiffGeometry& g = page.layout.geometry;
    std::unique_ptr<CDibSection> dib =
        CreateDibSection(static_cast<int>(g.nWidth), static_cast<int>(g.nHeight), page.DibBits());
    if (!dib)
        return nullptr;
    dib->palette = page.layout.arrPalette;
    dib->bmih.biClrUsed = static_cast<DWORD>(dib->palette.size());
    // 2-bit rows fit in the 4-bit rows they are widened to afterwards.
    if (!ReadTiffPlanes(tif, g,
                        [&](int, std::uint32_t y) { return dib->Row(static_cast<int>(y)); }))
        return nullptr;
    if (g.nBits == 2)
        for (int y = 0; y < dib->Height(); ++y)
            for (int x = dib->Width() - 1; x >= 0; --x) // from the right: nothing overwritten early
                SetIndex(dib->Row(y), x, 4, GetIndex(dib->Row(y), x, 2));
    return dib;
}

std::unique_ptr<CDibSection> DecodeRgba(TIFF* tif, const CTiffPage& page) {
    const int width = static_cast<int>(page.layout.geometry.nWidth);
    const int height = static_cast<int>(page.layout.geometry.nHeight);
    if (!DibSizeAcceptable(width, height, 32))
        return nullptr;
    std::unique_ptr<CDibSection> dib = CreateDibSection(width, height, 24);
    if (!dib)
        return nullptr;
    const ZeroedBuffer<std::uint32_t> raster =
        AllocateZeroed<std::uint32_t>(static_cast<std::size_t>(width) * height);
    if (!raster)
        return nullptr;
    TIFFRGBAImage image;
    char message[1024] = {};
    if (!TIFFRGBAImageBegin(&image, tif, 1, message))
        return nullptr;
    // libtiff turns the rows itself; the result is upright already.
    image.req_orientation = ORIENTATION_TOPLEFT;
    const int ok = TIFFRGBAImageGet(&image, raster.get(), image.width, image.height);
    TIFFRGBAImageEnd(&image);
    if (!ok)
        return nullptr;
    const CSrgbConversion* conversion = page.layout.pConversion.get();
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
        // After composing: the pages this path reads (YCbCr above all) rarely carry alpha.
        if (conversion)
            ConvertBgrPixels(*conversion, dib->Row(y), static_cast<std::size_t>(width), 3);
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
        header.nWidth = static_cast<int>(page.layout.geometry.nWidth);
        header.nHeight = static_cast<int>(page.layout.geometry.nHeight);
        header.nBitsPerPixel = page.DibBits();
        header.nColorsUsed = page.Colors();
        header.nPages = static_cast<int>(std::min(pages, kMaxPages));
        header.bProfileIgnored = page.eColorVerdict == EColorVerdict::kRejected;
        return true;
    }

    std::unique_ptr<CDibSection> Decode(int page, int, int) override {
        CTiffFile tif = OpenTiff(m_strPath);
        CTiffPage facts;
        if (!tif || page < 0 || !TIFFSetDirectory(tif.get(), static_cast<tdir_t>(page)) ||
            !DescribePage(tif.get(), facts))
            return nullptr;
        if (facts.ePath == ETiffPath::Rgba)
            return DecodeRgba(tif.get(), facts);
        std::unique_ptr<CDibSection> dib = facts.ePath == ETiffPath::Indexed
                                               ? DecodeIndexed(tif.get(), facts)
                                               : DecodeTiffSamples(tif.get(), facts.layout);
        if (dib)
            ApplyOrientation(facts.nOrientation, *dib);
        return dib;
    }

  private:
    std::string m_strPath;
};

bool HasTiffSignature(const std::string& path) {
    const auto head = ReadFileChunk(path, 0, 4);
    const bool read = head && head->arrBytes.size() == 4;
    const std::uint8_t* magic = read ? head->arrBytes.data() : nullptr;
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
