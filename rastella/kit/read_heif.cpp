// SPDX-License-Identifier: GPL-3.0-or-later
// HEIF reader over libheif: HEIC, HEIF, HIF and AVIF. Only the primary image is shown; libheif
// applies its crop, rotation and mirror, and an Exif orientation inside the file is left alone,
// as HEIF wants. Deeper samples are rounded to 8 bits, alpha is composed over white and the
// colours named by the file (an ICC profile or nclx code points) are taken to sRGB. A reduced
// decode may come from the file's own thumbnail item when that is large enough.
#include "rastella/kit/codec_reader.h"

#include "rastella/kit/color_profile.h"
#include "rastella/kit/heif_file_stream.h"
#include "rastella/kit/heif_item_survey.h"
#include "rastella/kit/pixel_access.h"
#include "rastella/kit/simple/byte_reader.h"

#include <libheif/heif.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace {
// The whole file is read into memory for libheif; larger files are refused.
constexpr std::uint64_t kMaxFileBytes = 1ull << 30;
// Enough of the start of a file for the ftyp box and its list of brands.
constexpr std::uint64_t kSniffBytes = 512;
// libheif's time grows with the square of the number of items. The largest real files, 200 MP
// phone pictures in 512-pixel tiles with their gain maps, hold about a thousand; a burst of
// dozens of gridded pictures in one file a few thousand. At this many libheif takes about half
// a second.
constexpr std::uint64_t kMaxItems = 4096;
// Cameras embed display profiles of a few kilobytes; the largest printer profiles with fine
// lookup tables stay within a few megabytes.
constexpr std::uint64_t kMaxProfileBytes = 4u << 20;
// libheif refuses any image whose side passes this before it allocates for it; the kit's own
// pixel limit is applied to the primary image as well.
constexpr int kMaxSide = 1 << 17;
// A thumbnail item stands in for a reduced decode only when it is at least this many times the
// size asked for: the later resampling then still has pixels to average.
constexpr int kThumbnailMargin = 2;
// A request for a small picture is met by averaging boxes of up to this many pixels a side while
// converting, as a JPEG is decoded at a scale: no full-size bitmap is made beside libheif's.
constexpr int kMaxReduction = 8;

// The brands under which an ftyp box announces a HEIF still image or sequence. Sequences are
// listed too: an animated AVIF may still carry a primary still item.
constexpr const char* g_arrHeifBrands[] = {"heic", "heix", "heim", "heis", "hevc", "hevx", "hevm",
                                           "hevs", "mif1", "mif2", "msf1", "avif", "avis", "avio"};

std::uint32_t BigEndian32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           p[3];
}

bool IsHeifBrand(const std::uint8_t* brand) {
    return std::any_of(std::begin(g_arrHeifBrands), std::end(g_arrHeifBrands),
                       [&](const char* name) { return std::memcmp(brand, name, 4) == 0; });
}

// The file starts with an ftyp box whose major or one of whose compatible brands is HEIF's.
// libheif's own check is not asked: it calls a sequence brand unsupported even when the file
// holds a still primary image that libheif reads.
bool StartsWithHeifType(const std::vector<std::uint8_t>& head) {
    if (head.size() < 16 || std::memcmp(head.data() + 4, "ftyp", 4) != 0)
        return false;
    const std::uint32_t boxSize = BigEndian32(head.data());
    if (boxSize < 16)
        return false;
    const std::size_t end = std::min<std::size_t>(boxSize, head.size());
    if (IsHeifBrand(head.data() + 8))
        return true;
    for (std::size_t at = 16; at + 4 <= end; at += 4)
        if (IsHeifBrand(head.data() + at))
            return true;
    return false;
}

// libheif's registries are set up once, before any thread uses it; never torn down, since
// other users in the process may rely on them.
void InitLibheifOnce() {
    static const bool ready = [] {
        heif_init(nullptr);
        return true;
    }();
    (void)ready;
}

struct CContextFree {
    void operator()(heif_context* context) const { heif_context_free(context); }
};
struct CHandleRelease {
    void operator()(heif_image_handle* handle) const { heif_image_handle_release(handle); }
};
struct CImageRelease {
    void operator()(heif_image* image) const { heif_image_release(image); }
};
struct COptionsFree {
    void operator()(heif_decoding_options* options) const { heif_decoding_options_free(options); }
};
struct CNclxFree {
    void operator()(heif_color_profile_nclx* nclx) const { heif_nclx_color_profile_free(nclx); }
};
using CHandle = std::unique_ptr<heif_image_handle, CHandleRelease>;
using CImage = std::unique_ptr<heif_image, CImageRelease>;
using CNclx = std::unique_ptr<heif_color_profile_nclx, CNclxFree>;

// The item's nclx colour description, or null. libheif may hand out the description together
// with an error (an unknown primaries value, say), so it is owned whatever the answer was.
CNclx NclxOf(const heif_image_handle* handle) {
    heif_color_profile_nclx* nclx = nullptr;
    const heif_error error = heif_image_handle_get_nclx_color_profile(handle, &nclx);
    CNclx owned(nclx);
    return error.code == heif_error_Ok ? std::move(owned) : nullptr;
}

// libheif's view of a file. libheif reads the boxes it needs from the file itself, so only
// the coded data of the item being decoded is ever held, never the whole file.
class CHeifFile {
  public:
    // False when the file is not a readable regular file of HEIF type, declares more than the
    // kit takes, or libheif refuses it.
    bool Open(const std::string& path) {
        const std::optional<CFileChunk> head = ReadFileChunk(path, 0, kSniffBytes);
        if (!head || head->nFileSize > kMaxFileBytes || !StartsWithHeifType(head->arrBytes))
            return false;
        const std::optional<CHeifSurvey> survey = SurveyHeifFile(path);
        if (!survey || !Acceptable(*survey) || !m_stream.Open(path))
            return false;
        m_survey = *survey;
        InitLibheifOnce();
        m_pContext.reset(heif_context_alloc());
        if (!m_pContext)
            return false;
        heif_context_set_maximum_image_size_limit(m_pContext.get(), kMaxSide);
        return m_stream.ReadInto(m_pContext.get()).code == heif_error_Ok;
    }

    // Whether every coded item's configuration (HEVC or AV1) says 8-bit 4:2:0: then libheif
    // can hand over its planes as decoded, without an RGB copy.
    bool CodedAs8Bit420() const { return m_survey.bCoded8Bit420; }

    CHandle Primary() const {
        heif_image_handle* handle = nullptr;
        if (heif_context_get_primary_image_handle(m_pContext.get(), &handle).code != heif_error_Ok)
            return nullptr;
        return CHandle(handle);
    }

  private:
    // What libheif would pay for before anything could be refused: too many items, a profile
    // no camera writes, a coded size or a grid's output beyond what the items declare (the
    // declared size is what the memory budget counts).
    static bool Acceptable(const CHeifSurvey& survey) {
        return survey.nItems <= kMaxItems && survey.nLargestProfile <= kMaxProfileBytes &&
               survey.bSizesAgree;
    }

    CHeifSurvey m_survey;
    CHeifFileStream m_stream; // read by the context until it goes
    std::unique_ptr<heif_context, CContextFree> m_pContext;
};

// What the reader relies on from one image item.
struct CHeifFacts {
    int nWidth = 0; // upright: after crop, rotation and mirror
    int nHeight = 0;
    bool bAlpha = false;
    bool bDeep = false; // more than 8 bits a sample: decoded at 16 bits and rounded here

    bool operator==(const CHeifFacts&) const = default;
};

CHeifFacts FactsOf(const heif_image_handle* handle) {
    CHeifFacts facts;
    facts.nWidth = heif_image_handle_get_width(handle);
    facts.nHeight = heif_image_handle_get_height(handle);
    facts.bAlpha = heif_image_handle_has_alpha_channel(handle) != 0;
    facts.bDeep = heif_image_handle_get_luma_bits_per_pixel(handle) > 8 ||
                  heif_image_handle_get_chroma_bits_per_pixel(handle) > 8;
    return facts;
}

// The colour the item's colr box names, as a plan for the decoded RGB pixels. A grey profile
// (a monochrome picture) is used through the grey layout: libheif gives such a picture R=G=B.
CColorPlan PlanOf(const heif_image_handle* handle, EColorLayout& layout) {
    layout = EColorLayout::kBgr;
    switch (heif_image_handle_get_color_profile_type(handle)) {
    case heif_color_profile_type_prof:
    case heif_color_profile_type_rICC: {
        std::vector<std::uint8_t> profile(heif_image_handle_get_raw_color_profile_size(handle));
        if (profile.empty() ||
            heif_image_handle_get_raw_color_profile(handle, profile.data()).code != heif_error_Ok)
            return CColorPlan{EColorVerdict::kRejected, nullptr};
        CColorPlan plan = PlanFromIccProfile(profile.data(), profile.size(), EColorLayout::kBgr);
        if (plan.eVerdict == EColorVerdict::kRejected) {
            CColorPlan grey =
                PlanFromIccProfile(profile.data(), profile.size(), EColorLayout::kGrey);
            if (grey.eVerdict != EColorVerdict::kRejected) {
                layout = EColorLayout::kGrey;
                plan = std::move(grey);
            }
        }
        return plan;
    }
    case heif_color_profile_type_nclx: {
        const CNclx nclx = NclxOf(handle);
        return nclx ? PlanFromNclx(nclx->color_primaries, nclx->transfer_characteristics)
                    : CColorPlan{};
    }
    default:
        return CColorPlan{};
    }
}

// A plan is only of use when it can convert.
CColorPlan Usable(CColorPlan plan) {
    if (plan.eVerdict == EColorVerdict::kConvert && !plan.pConversion)
        plan.eVerdict = EColorVerdict::kRejected;
    return plan;
}

// How the decoded pixels are turned into sRGB and placed in a 24-bit bitmap.
struct CColorSetup {
    CColorPlan plan;
    EColorLayout eLayout = EColorLayout::kBgr;

    const CSrgbConversion* Conversion() const {
        return plan.eVerdict == EColorVerdict::kConvert ? plan.pConversion.get() : nullptr;
    }
};

CColorSetup ColorSetupOf(const heif_image_handle* handle) {
    CColorSetup setup;
    setup.plan = Usable(PlanOf(handle, setup.eLayout));
    return setup;
}

// Rows of interleaved RGB(A), 8 or 16 bits a sample, to BGR in sRGB with alpha over white.
class CRowConverter {
  public:
    CRowConverter(const CColorSetup& color, int width, int channels, int bits, bool wide,
                  bool premultiplied)
        : m_pConversion(color.Conversion()), m_bGrey(color.eLayout == EColorLayout::kGrey),
          m_nWidth(width), m_nChannels(channels), m_nMax((1 << bits) - 1), m_bWide(wide),
          m_bPremultiplied(premultiplied), m_arrAlpha(channels == 4 ? width : 0),
          m_arrGrey(m_bGrey && m_pConversion ? width : 0) {}

    void Convert(const std::uint8_t* source, std::uint8_t* bgr) {
        for (int x = 0; x < m_nWidth; ++x) {
            const std::size_t at = static_cast<std::size_t>(x) * m_nChannels;
            const int r = Sample(source, at), g = Sample(source, at + 1),
                      b = Sample(source, at + 2);
            const int a = m_nChannels == 4 ? Sample(source, at + 3) : 255;
            std::uint8_t* q = bgr + static_cast<std::size_t>(x) * 3;
            q[0] = Straight(b, a);
            q[1] = Straight(g, a);
            q[2] = Straight(r, a);
            if (!m_arrAlpha.empty())
                m_arrAlpha[static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(a);
        }
        if (m_pConversion) {
            if (m_bGrey) {
                for (int x = 0; x < m_nWidth; ++x)
                    m_arrGrey[static_cast<std::size_t>(x)] =
                        bgr[static_cast<std::size_t>(x) * 3 + 1];
                m_pConversion->ToBgr(m_arrGrey.data(), bgr, static_cast<std::size_t>(m_nWidth));
            } else {
                m_pConversion->ToBgr(bgr, bgr, static_cast<std::size_t>(m_nWidth));
            }
        }
        // Composed after the conversion: white is the white of sRGB.
        for (std::size_t x = 0; x < m_arrAlpha.size(); ++x)
            for (int c = 0; c < 3; ++c)
                bgr[x * 3 + c] = OverWhite(bgr[x * 3 + c], m_arrAlpha[x]);
    }

  private:
    int Sample(const std::uint8_t* row, std::size_t index) const {
        if (!m_bWide)
            return row[index];
        const int value = std::min(row[index * 2] | (row[index * 2 + 1] << 8), m_nMax);
        return (value * 255 + m_nMax / 2) / m_nMax;
    }

    std::uint8_t Straight(int c, int a) const {
        if (!m_bPremultiplied || a == 255)
            return static_cast<std::uint8_t>(c);
        return a == 0 ? 0 : static_cast<std::uint8_t>(std::min(255, (c * 255 + a / 2) / a));
    }

    const CSrgbConversion* m_pConversion;
    bool m_bGrey;
    int m_nWidth;
    int m_nChannels;
    int m_nMax;
    bool m_bWide;
    bool m_bPremultiplied;
    std::vector<std::uint8_t> m_arrAlpha;
    std::vector<std::uint8_t> m_arrGrey;
};

// Averages boxes of factor x factor pixels of BGR rows as they come into a bitmap of the
// reduced size; the boxes of the last column and row hold what is left.
class CBoxReducer {
  public:
    CBoxReducer(int width, int height, int factor)
        : m_nWidth(width), m_nHeight(height), m_nFactor(factor),
          m_arrSums(static_cast<std::size_t>(Width()) * 3) {}

    int Width() const { return (m_nWidth + m_nFactor - 1) / m_nFactor; }
    int Height() const { return (m_nHeight + m_nFactor - 1) / m_nFactor; }

    void Add(const std::uint8_t* bgr, int y, CDibSection& target) {
        for (int x = 0; x < m_nWidth; ++x)
            for (int c = 0; c < 3; ++c)
                m_arrSums[static_cast<std::size_t>(x / m_nFactor) * 3 + c] +=
                    bgr[static_cast<std::size_t>(x) * 3 + c];
        if ((y + 1) % m_nFactor != 0 && y + 1 != m_nHeight)
            return;
        const int rows = y % m_nFactor + 1;
        std::uint8_t* out = target.Row(y / m_nFactor);
        for (int bx = 0; bx < Width(); ++bx) {
            const int columns = std::min(m_nFactor, m_nWidth - bx * m_nFactor);
            const std::uint32_t count = static_cast<std::uint32_t>(rows * columns);
            for (int c = 0; c < 3; ++c) {
                std::uint32_t& sum = m_arrSums[static_cast<std::size_t>(bx) * 3 + c];
                out[bx * 3 + c] = static_cast<std::uint8_t>((sum + count / 2) / count);
                sum = 0;
            }
        }
    }

  private:
    int m_nWidth;
    int m_nHeight;
    int m_nFactor;
    std::vector<std::uint32_t> m_arrSums;
};

// 8-bit full-range Y'CbCr 4:2:0 planes to BGR rows as libheif would convert them: the nearest
// chroma sample, the matrix of the item's colour description (BT.601 without one), in fixed
// point.
class CYcbcrRows {
  public:
    // False for a colour description this conversion does not follow: limited range, or a
    // matrix other than BT.601, BT.709 or BT.2020.
    bool TakeMatrix(const heif_image_handle* handle) {
        double kr = 0.299, kb = 0.114;
        if (const CNclx nclx = NclxOf(handle))
            if (nclx->full_range_flag == 0 || !MatrixOf(nclx->matrix_coefficients, kr, kb))
                return false;
        BuildTables(kr, kb);
        return true;
    }

    // False for planes other than those.
    bool TakePlanes(const heif_image* image, int width, int height) {
        if (heif_image_get_colorspace(image) != heif_colorspace_YCbCr ||
            heif_image_get_chroma_format(image) != heif_chroma_420)
            return false;
        const heif_channel channels[3] = {heif_channel_Y, heif_channel_Cb, heif_channel_Cr};
        for (int c = 0; c < 3; ++c) {
            const int w = c == 0 ? width : (width + 1) / 2;
            const int h = c == 0 ? height : (height + 1) / 2;
            int stride = 0;
            m_arrPlanes[c] = heif_image_get_plane_readonly(image, channels[c], &stride);
            if (!m_arrPlanes[c] || heif_image_get_bits_per_pixel_range(image, channels[c]) != 8 ||
                heif_image_get_width(image, channels[c]) < w ||
                heif_image_get_height(image, channels[c]) < h || stride < w)
                return false;
            m_arrStrides[c] = static_cast<std::size_t>(stride);
        }
        m_nWidth = width;
        return true;
    }

    void Row(int y, std::uint8_t* bgr) const {
        const std::uint8_t* luma = m_arrPlanes[0] + m_arrStrides[0] * static_cast<std::size_t>(y);
        const std::size_t chromaRow = static_cast<std::size_t>(y / 2);
        const std::uint8_t* cb = m_arrPlanes[1] + m_arrStrides[1] * chromaRow;
        const std::uint8_t* cr = m_arrPlanes[2] + m_arrStrides[2] * chromaRow;
        for (int x = 0; x < m_nWidth; ++x, bgr += 3) {
            const int blue = cb[x / 2], red = cr[x / 2];
            const int l = m_arrLuma[luma[x]];
            bgr[0] = Clamp(l + m_arrBlueFromCb[blue]);
            bgr[1] = Clamp(l + m_arrGreenFromCb[blue] + m_arrGreenFromCr[red]);
            bgr[2] = Clamp(l + m_arrRedFromCr[red]);
        }
    }

  private:
    static constexpr int kShift = 16;

    // Kr and Kb of an nclx matrix; an unspecified one is taken as BT.601.
    static bool MatrixOf(int matrix, double& kr, double& kb) {
        switch (matrix) {
        case 1: // BT.709
            kr = 0.2126;
            kb = 0.0722;
            return true;
        case 9: // BT.2020, either kind
        case 10:
            kr = 0.2627;
            kb = 0.0593;
            return true;
        case 2: // unspecified
        case 5: // BT.601
        case 6:
            return true;
        default:
            return false;
        }
    }

    void BuildTables(double kr, double kb) {
        const double kg = 1 - kr - kb;
        const double one = 1 << kShift;
        for (int v = 0; v < 256; ++v) {
            const double c = v - 128;
            m_arrLuma[v] = v * (1 << kShift) + (1 << (kShift - 1));
            m_arrRedFromCr[v] = static_cast<int>(std::lround(2 * (1 - kr) * c * one));
            m_arrBlueFromCb[v] = static_cast<int>(std::lround(2 * (1 - kb) * c * one));
            m_arrGreenFromCb[v] = static_cast<int>(std::lround(-2 * kb * (1 - kb) / kg * c * one));
            m_arrGreenFromCr[v] = static_cast<int>(std::lround(-2 * kr * (1 - kr) / kg * c * one));
        }
    }

    static std::uint8_t Clamp(int fixed) {
        return static_cast<std::uint8_t>(std::clamp(fixed >> kShift, 0, 255));
    }

    const std::uint8_t* m_arrPlanes[3] = {};
    std::size_t m_arrStrides[3] = {};
    int m_nWidth = 0;
    int m_arrLuma[256] = {};
    int m_arrRedFromCr[256] = {};
    int m_arrBlueFromCb[256] = {};
    int m_arrGreenFromCb[256] = {};
    int m_arrGreenFromCr[256] = {};
};

// Rows of the upright item, given one at a time as BGR in sRGB, into a bitmap of the item's size
// or, with a factor above 1, of the reduced size.
template <typename RowMaker>
std::unique_ptr<CDibSection> CollectRows(const CHeifFacts& facts, int factor, RowMaker makeRow) {
    if (factor <= 1) {
        std::unique_ptr<CDibSection> dib = CreateDibSection(facts.nWidth, facts.nHeight, 24);
        if (!dib)
            return nullptr;
        for (int y = 0; y < facts.nHeight; ++y)
            makeRow(y, dib->Row(y));
        return dib;
    }
    CBoxReducer reducer(facts.nWidth, facts.nHeight, factor);
    std::unique_ptr<CDibSection> dib = CreateDibSection(reducer.Width(), reducer.Height(), 24);
    if (!dib)
        return nullptr;
    std::vector<std::uint8_t> row(static_cast<std::size_t>(facts.nWidth) * 3);
    for (int y = 0; y < facts.nHeight; ++y) {
        makeRow(y, row.data());
        reducer.Add(row.data(), y, *dib);
    }
    return dib;
}

CImage DecodeAs(const heif_image_handle* handle, heif_colorspace space, heif_chroma chroma) {
    std::unique_ptr<heif_decoding_options, COptionsFree> options(heif_decoding_options_alloc());
    if (!options)
        return nullptr;
    heif_image* decoded = nullptr;
    const heif_error error = heif_decode_image(handle, &decoded, space, chroma, options.get());
    CImage image(decoded);
    return error.code == heif_error_Ok ? std::move(image) : nullptr;
}

// An opaque colour item of a file coded in 8-bit 4:2:0, from libheif's own planes; null with
// `done` false when the planes are not as expected (the RGB decode then serves).
std::unique_ptr<CDibSection> DecodeYcbcrItem(const heif_image_handle* handle,
                                             const CHeifFacts& facts, const CColorSetup& color,
                                             int factor, bool& done) {
    done = false;
    CYcbcrRows rows;
    if (!rows.TakeMatrix(handle))
        return nullptr;
    CImage image = DecodeAs(handle, heif_colorspace_YCbCr, heif_chroma_420);
    // A stream that does not decode fails the same way in RGB.
    done = !image;
    if (!image || !rows.TakePlanes(image.get(), facts.nWidth, facts.nHeight))
        return nullptr;
    done = true;
    const CSrgbConversion* conversion = color.Conversion();
    const std::size_t width = static_cast<std::size_t>(facts.nWidth);
    return CollectRows(facts, factor, [&](int y, std::uint8_t* bgr) {
        rows.Row(y, bgr);
        if (conversion)
            conversion->ToBgr(bgr, bgr, width);
    });
}

// Decodes one item (the primary image or a thumbnail) to a 24-bit bitmap, reduced by factor;
// null when libheif fails or gives something other than what the item's header promised.
std::unique_ptr<CDibSection> DecodeItem(const heif_image_handle* handle, const CHeifFacts& facts,
                                        const CColorSetup& color, bool coded420, int factor = 1) {
    if (!WithinPixelLimit(facts.nWidth, facts.nHeight) ||
        !DibSizeAcceptable(facts.nWidth, facts.nHeight, 24))
        return nullptr;
    if (coded420 && !facts.bAlpha && !facts.bDeep && color.eLayout == EColorLayout::kBgr) {
        bool done = false;
        std::unique_ptr<CDibSection> dib = DecodeYcbcrItem(handle, facts, color, factor, done);
        if (done)
            return dib;
    }
    // libheif 1.15 truncates deeper samples when asked for 8 bits; 16-bit output is rounded here.
    const heif_chroma chroma =
        facts.bDeep ? (facts.bAlpha ? heif_chroma_interleaved_RRGGBBAA_LE
                                    : heif_chroma_interleaved_RRGGBB_LE)
                    : (facts.bAlpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB);
    CImage image = DecodeAs(handle, heif_colorspace_RGB, chroma);
    if (!image)
        return nullptr;
    const int channels = facts.bAlpha ? 4 : 3;
    const int bits = heif_image_get_bits_per_pixel_range(image.get(), heif_channel_interleaved);
    const bool wide = facts.bDeep;
    if (heif_image_get_chroma_format(image.get()) != chroma ||
        heif_image_get_width(image.get(), heif_channel_interleaved) != facts.nWidth ||
        heif_image_get_height(image.get(), heif_channel_interleaved) != facts.nHeight ||
        (wide ? bits < 9 || bits > 16 : bits != 8))
        return nullptr;
    int stride = 0;
    const std::uint8_t* plane =
        heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    const std::size_t rowBytes = static_cast<std::size_t>(facts.nWidth) * channels * (wide ? 2 : 1);
    if (!plane || stride < 0 || static_cast<std::size_t>(stride) < rowBytes)
        return nullptr;
    CRowConverter converter(color, facts.nWidth, channels, bits, wide,
                            facts.bAlpha && heif_image_is_premultiplied_alpha(image.get()));
    return CollectRows(facts, factor, [&](int y, std::uint8_t* bgr) {
        converter.Convert(plane + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride),
                          bgr);
    });
}

// The largest whole factor, at most kMaxReduction, by which the picture can be shrunk and
// still cover width x height; 1 when it cannot.
int ReductionFactor(const CHeifFacts& facts, int width, int height) {
    if (width <= 0 || height <= 0)
        return 1;
    return std::clamp(std::min(facts.nWidth / width, facts.nHeight / height), 1, kMaxReduction);
}

// Whether a thumbnail shows the whole picture the same way up: the same alpha, and its size,
// scaled to the picture's, within a pixel of it in one direction (writers round the other).
// Landscape stays landscape, so a thumbnail stored turned differently is not taken.
bool ThumbnailMatches(const CHeifFacts& thumb, const CHeifFacts& main) {
    if (thumb.bAlpha != main.bAlpha || thumb.nWidth <= 0 || thumb.nHeight <= 0 ||
        thumb.nWidth >= main.nWidth || thumb.nHeight >= main.nHeight)
        return false;
    const std::int64_t skew = std::llabs(std::int64_t{thumb.nWidth} * main.nHeight -
                                         std::int64_t{thumb.nHeight} * main.nWidth);
    return skew <= std::max(main.nWidth, main.nHeight);
}

// The smallest thumbnail item that covers kThumbnailMargin times minWidth x minHeight.
CHandle ChooseThumbnail(const heif_image_handle* primary, const CHeifFacts& main, int minWidth,
                        int minHeight) {
    const int count = heif_image_handle_get_number_of_thumbnails(primary);
    if (count <= 0 || count > 64)
        return nullptr;
    std::vector<heif_item_id> ids(static_cast<std::size_t>(count));
    const int listed = heif_image_handle_get_list_of_thumbnail_IDs(primary, ids.data(), count);
    CHandle best;
    std::int64_t bestPixels = 0;
    for (int i = 0; i < listed && i < count; ++i) {
        heif_image_handle* candidate = nullptr;
        if (heif_image_handle_get_thumbnail(primary, ids[static_cast<std::size_t>(i)], &candidate)
                .code != heif_error_Ok)
            continue;
        CHandle thumb(candidate);
        const CHeifFacts facts = FactsOf(thumb.get());
        const std::int64_t pixels = std::int64_t{facts.nWidth} * facts.nHeight;
        if (ThumbnailMatches(facts, main) &&
            std::int64_t{facts.nWidth} >= std::int64_t{minWidth} * kThumbnailMargin &&
            std::int64_t{facts.nHeight} >= std::int64_t{minHeight} * kThumbnailMargin &&
            (!best || pixels < bestPixels)) {
            best = std::move(thumb);
            bestPixels = pixels;
        }
    }
    return best;
}

// A HEIF decode holds tens of megabytes of planes for a moment, on each thread. By default the
// allocator keeps such blocks once freed, so two threads' decodes add up to far more than is
// ever in use at once; from the first HEIF decode on, blocks this large are given back when
// freed. Left alone until then: small blocks are cheaper kept, and JPEG work does not need it.
void ReturnLargeBlocksAtOnce() {
    constexpr int kLargeBlockBytes = 128 << 10;
    static std::once_flag once;
    std::call_once(once, [] { mallopt(M_MMAP_THRESHOLD, kLargeBlockBytes); });
}

class CHeifReader : public ICodecReader {
  public:
    explicit CHeifReader(std::string path) : m_strPath(std::move(path)) {}

    bool ReadHeader(CImageHeader& header) override {
        CHeifFile file;
        if (!file.Open(m_strPath))
            return false;
        CHandle primary = file.Primary();
        if (!primary)
            return false;
        m_facts = FactsOf(primary.get());
        if (!WithinPixelLimit(m_facts.nWidth, m_facts.nHeight) ||
            !DibSizeAcceptable(m_facts.nWidth, m_facts.nHeight, 24))
            return false;
        m_color = ColorSetupOf(primary.get());
        header.nWidth = m_facts.nWidth;
        header.nHeight = m_facts.nHeight;
        header.nBitsPerPixel = 24;
        header.nColorsUsed = 0;
        header.nPages = 1;
        header.bProfileIgnored = m_color.plan.eVerdict == EColorVerdict::kRejected;
        return true;
    }

    std::unique_ptr<CDibSection> Decode(int page, int minWidth, int minHeight) override {
        if (page != 0)
            return nullptr;
        ReturnLargeBlocksAtOnce();
        CHeifFile file;
        if (!file.Open(m_strPath))
            return nullptr;
        CHandle primary = file.Primary();
        if (!primary || !(FactsOf(primary.get()) == m_facts))
            return nullptr;
        const bool coded420 = file.CodedAs8Bit420();
        if (minWidth > 0 && minHeight > 0) {
            if (auto reduced = DecodeThumbnail(primary.get(), coded420, minWidth, minHeight))
                return reduced;
        }
        return DecodeItem(primary.get(), m_facts, m_color, coded420,
                          ReductionFactor(m_facts, minWidth, minHeight));
    }

  private:
    // A thumbnail item decoded in place of the picture; null when none fits or it fails, and
    // the picture itself is decoded instead.
    std::unique_ptr<CDibSection> DecodeThumbnail(const heif_image_handle* primary, bool coded420,
                                                 int minWidth, int minHeight) const {
        CHandle thumb = ChooseThumbnail(primary, m_facts, minWidth, minHeight);
        if (!thumb)
            return nullptr;
        // A thumbnail without colour of its own shares the picture's.
        CColorSetup color = m_color;
        if (heif_image_handle_get_color_profile_type(thumb.get()) !=
            heif_color_profile_type_not_present) {
            color = ColorSetupOf(thumb.get());
            if (color.plan.eVerdict == EColorVerdict::kRejected &&
                m_color.plan.eVerdict != EColorVerdict::kRejected)
                return nullptr;
        }
        return DecodeItem(thumb.get(), FactsOf(thumb.get()), color, coded420);
    }

    std::string m_strPath;
    CHeifFacts m_facts;
    CColorSetup m_color;
};

} // namespace

std::unique_ptr<ICodecReader> OpenHeifReader(const std::string& path) {
    const std::optional<CFileChunk> head = ReadFileChunk(path, 0, kSniffBytes);
    if (!head || !StartsWithHeifType(head->arrBytes))
        return nullptr;
    return std::make_unique<CHeifReader>(path);
}
