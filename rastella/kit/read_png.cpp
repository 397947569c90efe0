// SPDX-License-Identifier: GPL-3.0-or-later
// PNG reader over libpng. Palette and grey images of up to 8 bits keep a palette (transparency
// is folded into its entries); everything else becomes 24 bits, 16-bit samples scaled to 8 and
// alpha composed over white. An iCCP profile takes the colours to sRGB before alpha is composed
// (palettes are converted, not pixels). libpng reports errors by longjmp; every jump point lives in
// a function of this file that holds nothing with a destructor.
#include "rastella/kit/codec_reader.h"
#include "rastella/kit/color_profile.h"
#include "rastella/kit/pixel_access.h"

#include "rastella/kit/source_stream.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <png.h>

namespace {
void OnError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}
// libpng drops an iCCP chunk it finds unusable with a warning naming the chunk; the session
// notes it so the picture can say its profile was not used.
void OnWarning(png_structp png, png_const_charp message) {
    auto* droppedProfile = static_cast<bool*>(png_get_error_ptr(png));
    if (droppedProfile && message && std::strncmp(message, "iCCP", 4) == 0)
        *droppedProfile = true;
}

class CPngSession {
  public:
    explicit CPngSession(const std::string& path) : m_pFile(OpenSourceStream(path)) {
        if (!m_pFile)
            return;
        m_pPng =
            png_create_read_struct(PNG_LIBPNG_VER_STRING, &m_bDroppedProfile, OnError, OnWarning);
        if (m_pPng)
            m_pInfo = png_create_info_struct(m_pPng);
    }
    ~CPngSession() {
        if (m_pPng)
            png_destroy_read_struct(&m_pPng, m_pInfo ? &m_pInfo : nullptr, nullptr);
        if (m_pFile)
            std::fclose(m_pFile);
    }
    CPngSession(const CPngSession&) = delete;
    CPngSession& operator=(const CPngSession&) = delete;

    bool Ready() const { return m_pFile && m_pPng && m_pInfo; }

    std::FILE* m_pFile;
    png_structp m_pPng = nullptr;
    png_infop m_pInfo = nullptr;
    bool m_bDroppedProfile = false;
};

struct CPngFacts {
    png_uint_32 nWidth = 0;
    png_uint_32 nHeight = 0;
    int nBitDepth = 0;
    int nColorType = 0;
    int nInterlace = 0;
    bool bTransparency = false;
    std::vector<std::uint8_t> arrProfile; // iCCP, decompressed

    // Palette images and greys of up to 8 bits are read as indices.
    bool Indexed() const {
        return nColorType == PNG_COLOR_TYPE_PALETTE ||
               (nColorType == PNG_COLOR_TYPE_GRAY && nBitDepth <= 8);
    }
    bool Alpha() const { return (nColorType & PNG_COLOR_MASK_ALPHA) || bTransparency; }
    // 2-bit indices are widened to 4 bits, the nearest depth a bitmap has.
    int DibBits() const { return Indexed() ? (nBitDepth == 2 ? 4 : nBitDepth) : 24; }
};

bool HeaderPhase(CPngSession& s, CPngFacts& facts) {
    if (setjmp(png_jmpbuf(s.m_pPng)))
        return false;
    png_init_io(s.m_pPng, s.m_pFile);
    png_read_info(s.m_pPng, s.m_pInfo);
    png_get_IHDR(s.m_pPng, s.m_pInfo, &facts.nWidth, &facts.nHeight, &facts.nBitDepth,
                 &facts.nColorType, &facts.nInterlace, nullptr, nullptr);
    facts.bTransparency = png_get_valid(s.m_pPng, s.m_pInfo, PNG_INFO_tRNS) != 0;
    png_charp name = nullptr;
    int compression = 0;
    png_bytep profile = nullptr;
    png_uint_32 size = 0;
    if (png_get_iCCP(s.m_pPng, s.m_pInfo, &name, &compression, &profile, &size) && profile)
        facts.arrProfile.assign(profile, profile + size);
    return true;
}

// Colour table of an indexed image, taken to sRGB by conversion when set, with any transparency
// composed over white.
bool PalettePhase(CPngSession& s, const CPngFacts& facts, const CSrgbConversion* conversion,
                  std::vector<RGBQUAD>& palette) {
    if (setjmp(png_jmpbuf(s.m_pPng)))
        return false;
    png_bytep alpha = nullptr;
    int alphaCount = 0;
    png_color_16p transparentGrey = nullptr;
    if (facts.bTransparency)
        png_get_tRNS(s.m_pPng, s.m_pInfo, &alpha, &alphaCount, &transparentGrey);
    if (facts.nColorType == PNG_COLOR_TYPE_GRAY) {
        const int levels = 1 << facts.nBitDepth;
        for (int i = 0; i < levels; ++i) {
            const BYTE v = static_cast<BYTE>(i * 255 / (levels - 1));
            palette[static_cast<std::size_t>(i)] = RGBQUAD{v, v, v, 0};
        }
        if (conversion)
            conversion->ConvertPalette(palette.data(), static_cast<std::size_t>(levels));
        if (transparentGrey && transparentGrey->gray < levels)
            palette[transparentGrey->gray] = RGBQUAD{255, 255, 255, 0};
        return true;
    }
    png_colorp colors = nullptr;
    int count = 0;
    if (!png_get_PLTE(s.m_pPng, s.m_pInfo, &colors, &count) || count <= 0)
        return false;
    count = std::min(count, 256);
    for (int i = 0; i < count; ++i)
        palette[static_cast<std::size_t>(i)] =
            RGBQUAD{colors[i].blue, colors[i].green, colors[i].red, 0};
    if (conversion)
        conversion->ConvertPalette(palette.data(), static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const int a = (alpha && i < alphaCount) ? alpha[i] : 255;
        RGBQUAD& c = palette[static_cast<std::size_t>(i)];
        c = RGBQUAD{OverWhite(c.rgbBlue, a), OverWhite(c.rgbGreen, a), OverWhite(c.rgbRed, a), 0};
    }
    return true;
}

// Reads all rows into rows[]; or, for a non-interlaced image with alpha (compose set), one row
// at a time through scratch, taken to sRGB by conversion when set and composed straight into
// the bitmap.
bool ReadPhase(CPngSession& s, const CPngFacts& facts, png_bytep* rows, std::uint8_t* scratch,
               CDibSection* compose, const CSrgbConversion* conversion) {
    if (setjmp(png_jmpbuf(s.m_pPng)))
        return false;
    if (!facts.Indexed()) {
        png_set_expand(s.m_pPng);
        png_set_scale_16(s.m_pPng);
        if (!(facts.nColorType & PNG_COLOR_MASK_COLOR))
            png_set_gray_to_rgb(s.m_pPng);
        png_set_bgr(s.m_pPng);
    }
    const int passes = png_set_interlace_handling(s.m_pPng);
    png_read_update_info(s.m_pPng, s.m_pInfo);
    if (compose && passes == 1) {
        for (int y = 0; y < compose->Height(); ++y) {
            png_read_row(s.m_pPng, scratch, nullptr);
            if (conversion)
                ConvertBgrPixels(*conversion, scratch, static_cast<std::size_t>(compose->Width()),
                                 4);
            ComposeOverWhite(scratch, compose->Row(y), compose->Width());
        }
        return true;
    }
    png_read_image(s.m_pPng, rows);
    return true;
}

class CPngReader : public ICodecReader {
  public:
    explicit CPngReader(std::string path) : m_strPath(std::move(path)) {}

    bool ReadHeader(CImageHeader& header) override {
        CPngSession session(m_strPath);
        if (!session.Ready() || !HeaderPhase(session, m_facts))
            return false;
        if (!DibSizeAcceptable(static_cast<int>(m_facts.nWidth), static_cast<int>(m_facts.nHeight),
                               m_facts.DibBits()))
            return false;
        header.nWidth = static_cast<int>(m_facts.nWidth);
        header.nHeight = static_cast<int>(m_facts.nHeight);
        header.nBitsPerPixel = m_facts.DibBits();
        header.nColorsUsed = m_facts.Indexed() ? 1 << m_facts.nBitDepth : 0;
        header.nPages = 1;
        m_plan = PlanColors(m_facts);
        // libpng also warns about profiles it keeps (a PCS illuminant other than D50, say).
        header.bProfileIgnored = (session.m_bDroppedProfile && m_facts.arrProfile.empty()) ||
                                 m_plan.eVerdict == EColorVerdict::kRejected;
        return true;
    }

    std::unique_ptr<CDibSection> Decode(int page, int, int) override {
        if (page != 0)
            return nullptr;
        CPngSession session(m_strPath);
        CPngFacts facts;
        if (!session.Ready() || !HeaderPhase(session, facts) || facts.nWidth != m_facts.nWidth ||
            facts.nHeight != m_facts.nHeight || facts.nColorType != m_facts.nColorType ||
            facts.nBitDepth != m_facts.nBitDepth)
            return nullptr;
        const int width = static_cast<int>(facts.nWidth);
        const int height = static_cast<int>(facts.nHeight);
        std::unique_ptr<CDibSection> dib = CreateDibSection(width, height, facts.DibBits());
        if (!dib)
            return nullptr;
        if (facts.Indexed()) {
            std::vector<RGBQUAD> palette(std::size_t{1} << facts.nBitDepth, RGBQUAD{});
            if (!PalettePhase(session, facts, m_plan.pConversion.get(), palette))
                return nullptr;
            dib->palette = std::move(palette);
            dib->bmih.biClrUsed = static_cast<DWORD>(dib->palette.size());
        }
        // Pixels with alpha pass through a buffer before they are composed: one row, or the
        // whole picture when it is interlaced.
        const bool alpha = !facts.Indexed() && facts.Alpha();
        const bool whole = alpha && facts.nInterlace != PNG_INTERLACE_NONE;
        if (whole && !DibSizeAcceptable(width, height, 32))
            return nullptr;
        const std::size_t rgbaStride = static_cast<std::size_t>(width) * 4;
        std::vector<std::uint8_t> rgba(alpha ? rgbaStride * (whole ? height : 1) : 0);
        std::vector<png_bytep> rows(static_cast<std::size_t>(height));
        for (int y = 0; y < height; ++y)
            rows[static_cast<std::size_t>(y)] = whole ? rgba.data() + rgbaStride * y : dib->Row(y);
        const CSrgbConversion* conversion = facts.Indexed() ? nullptr : m_plan.pConversion.get();
        if (!ReadPhase(session, facts, rows.data(), rgba.data(),
                       alpha && !whole ? dib.get() : nullptr, conversion))
            return nullptr;
        for (int y = 0; y < height; ++y) {
            if (whole) {
                if (conversion)
                    ConvertBgrPixels(*conversion, rows[static_cast<std::size_t>(y)],
                                     static_cast<std::size_t>(width), 4);
                ComposeOverWhite(rows[static_cast<std::size_t>(y)], dib->Row(y), width);
            } else if (facts.Indexed() && facts.nBitDepth == 2) {
                Widen2To4(dib->Row(y), dib->Row(y), width);
            } else if (conversion && !alpha) {
                ConvertBgrPixels(*conversion, dib->Row(y), static_cast<std::size_t>(width), 3);
            }
        }
        return dib;
    }

  private:
    // Greys read as indices convert their palette whatever the profile's kind; colour pixels
    // and palettes take an RGB profile.
    static CColorPlan PlanColors(const CPngFacts& facts) {
        if (facts.arrProfile.empty())
            return CColorPlan{};
        if (!(facts.nColorType & PNG_COLOR_MASK_COLOR))
            return PlanForGreys(facts.arrProfile.data(), facts.arrProfile.size());
        return PlanFromIccProfile(facts.arrProfile.data(), facts.arrProfile.size(),
                                  EColorLayout::kBgr);
    }

    std::string m_strPath;
    CPngFacts m_facts;
    CColorPlan m_plan; // found with the header, used by every decode
};

} // namespace

std::unique_ptr<ICodecReader> OpenPngReader(const std::string& path) {
    static const unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!SourceStartsWith(path, kSignature, sizeof kSignature))
        return nullptr;
    return std::make_unique<CPngReader>(path);
}
