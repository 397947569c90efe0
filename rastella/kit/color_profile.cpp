// SPDX-License-Identifier: GPL-3.0-or-later
// Colour conversions to sRGB over Little CMS. Plans are cached process-wide by profile bytes, so a
// folder of photos from one camera parses its profile and builds its transform once; the cache
// also remembers profiles found to be sRGB or unusable, so those cost one lookup as well.
#include "rastella/kit/color_profile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <list>
#include <mutex>
#include <string_view>
#include <vector>

#include <lcms2.h>

namespace {

// Larger than any profile a JPEG can carry (255 segments of 64 KB); a bigger one is refused
// before lcms sees it.
constexpr std::size_t kMaxProfileBytes = 32u << 20;
constexpr std::size_t kCacheEntries = 16;

// Perceptual is what the references were made with. For matrix/TRC profiles (nearly every RGB
// camera and phone profile) lcms gives perceptual and relative colorimetric the same result;
// for CMYK LUT profiles perceptual is the table the profile's maker tuned for photos. No
// black-point compensation: the perceptual tables already place black where the maker wanted.
constexpr cmsUInt32Number kIntent = INTENT_PERCEPTUAL;
// The 1-pixel cache is the only state a transform changes while it runs; without it one
// transform serves any number of threads at once. The 8-bit optimised pipelines do not use it.
constexpr cmsUInt32Number kTransformFlags = cmsFLAGS_NOCACHE;

void IgnoreLcmsError(cmsContext, cmsUInt32Number, const char*) {}

// A context of our own, so silencing lcms does not change what other users of it in the process
// see. Lives as long as the process: cached transforms refer to it.
cmsContext LcmsContext() {
    static const cmsContext context = [] {
        cmsContext c = cmsCreateContext(nullptr, nullptr);
        cmsSetLogErrorHandlerTHR(c, IgnoreLcmsError);
        return c;
    }();
    return context;
}

struct CProfileCloser {
    void operator()(void* h) const { cmsCloseProfile(h); }
};
using CProfilePtr = std::unique_ptr<void, CProfileCloser>;

CProfilePtr SrgbProfile() {
    return CProfilePtr(cmsCreate_sRGBProfileTHR(LcmsContext()));
}

double SrgbEncode(double linear) {
    linear = std::clamp(linear, 0.0, 1.0);
    return linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
}

bool HasInputLut(cmsHPROFILE h) {
    // lcms prefers these tables over the matrix for a perceptual transform.
    return cmsIsTag(h, cmsSigAToB0Tag) || cmsIsTag(h, cmsSigDToB0Tag);
}

// Palettes are converted as pixels would be, through ToBgr.
class CRowConversion : public CSrgbConversion {
  public:
    explicit CRowConversion(EColorLayout layout) : m_eLayout(layout) {}
    EColorLayout Layout() const override { return m_eLayout; }

    void ConvertPalette(RGBQUAD* entries, std::size_t count) const override {
        if (m_eLayout != EColorLayout::kBgr && m_eLayout != EColorLayout::kGrey)
            return;
        std::vector<std::uint8_t> in(count * 3), out(count * 3);
        for (std::size_t i = 0; i < count; ++i) {
            if (m_eLayout == EColorLayout::kBgr) {
                in[i * 3] = entries[i].rgbBlue;
                in[i * 3 + 1] = entries[i].rgbGreen;
                in[i * 3 + 2] = entries[i].rgbRed;
            } else {
                in[i] = entries[i].rgbRed;
            }
        }
        ToBgr(in.data(), out.data(), count);
        for (std::size_t i = 0; i < count; ++i) {
            entries[i].rgbBlue = out[i * 3];
            entries[i].rgbGreen = out[i * 3 + 1];
            entries[i].rgbRed = out[i * 3 + 2];
        }
    }

  protected:
    std::size_t BytesPerPixel() const {
        switch (m_eLayout) {
        case EColorLayout::kBgr:
            return 3;
        case EColorLayout::kGrey:
            return 1;
        default:
            return 4;
        }
    }

  private:
    EColorLayout m_eLayout;
};

class CLcmsConversion final : public CRowConversion {
  public:
    CLcmsConversion(cmsHTRANSFORM transform, EColorLayout layout)
        : CRowConversion(layout), m_hTransform(transform) {}
    ~CLcmsConversion() override { cmsDeleteTransform(m_hTransform); }
    CLcmsConversion(const CLcmsConversion&) = delete;
    CLcmsConversion& operator=(const CLcmsConversion&) = delete;

    void ToBgr(const std::uint8_t* in, std::uint8_t* out, std::size_t count) const override {
        // lcms counts pixels in 32 bits; rows never come near that, but stay exact anyway.
        constexpr std::size_t kChunk = 1u << 30;
        const std::size_t nInBytes = BytesPerPixel();
        while (count > 0) {
            const std::size_t n = std::min(count, kChunk);
            cmsDoTransform(m_hTransform, in, out, static_cast<cmsUInt32Number>(n));
            in += n * nInBytes;
            out += n * 3;
            count -= n;
        }
    }

  private:
    cmsHTRANSFORM m_hTransform;
};

// An RGB matrix/TRC profile to sRGB as lcms computes it (curves, the D50 colorant matrices,
// clipping, sRGB's curve), in tables: each input code's linear light already multiplied into
// the three outputs, and sRGB's encoding over 1/16384 steps of light. Several times faster
// than lcms's general 8-bit path, which matters because every photo from a phone takes it.
class CMatrixShaperConversion final : public CRowConversion {
  public:
    static constexpr int kOne = 1 << 14;

    // linear[c][v]: light of code v of channel c (0 red, 1 green, 2 blue); matrix: linear
    // sRGB red, green, blue from the source's red, green, blue.
    CMatrixShaperConversion(const float (&linear)[3][256], const double (&matrix)[3][3])
        : CRowConversion(EColorLayout::kBgr) {
        for (int c = 0; c < 3; ++c)
            for (int v = 0; v < 256; ++v)
                for (int o = 0; o < 3; ++o)
                    m_arrShares[c][v][o] =
                        static_cast<std::int32_t>(std::lround(matrix[o][c] * linear[c][v] * kOne));
        for (int i = 0; i <= kOne; ++i)
            m_arrEncode[i] = static_cast<std::uint8_t>(
                std::lround(SrgbEncode(static_cast<double>(i) / kOne) * 255));
    }

    void ToBgr(const std::uint8_t* in, std::uint8_t* out, std::size_t count) const override {
        for (std::size_t i = 0; i < count; ++i, in += 3, out += 3) {
            const std::int32_t* r = m_arrShares[0][in[2]];
            const std::int32_t* g = m_arrShares[1][in[1]];
            const std::int32_t* b = m_arrShares[2][in[0]];
            out[2] = m_arrEncode[std::clamp(r[0] + g[0] + b[0], 0, kOne)];
            out[1] = m_arrEncode[std::clamp(r[1] + g[1] + b[1], 0, kOne)];
            out[0] = m_arrEncode[std::clamp(r[2] + g[2] + b[2], 0, kOne)];
        }
    }

  private:
    std::int32_t m_arrShares[3][256][4]{}; // [source channel][code][output], padded to 16 bytes
    std::uint8_t m_arrEncode[kOne + 1]{};
};

cmsUInt32Number InputFormat(EColorLayout layout) {
    switch (layout) {
    case EColorLayout::kBgr:
        return TYPE_BGR_8;
    case EColorLayout::kGrey:
        return TYPE_GRAY_8;
    case EColorLayout::kCmyk:
        return TYPE_CMYK_8;
    case EColorLayout::kCmykInverted:
        return TYPE_CMYK_8_REV;
    }
    return 0;
}

cmsColorSpaceSignature SpaceFor(EColorLayout layout) {
    switch (layout) {
    case EColorLayout::kBgr:
        return cmsSigRgbData;
    case EColorLayout::kGrey:
        return cmsSigGrayData;
    default:
        return cmsSigCmykData;
    }
}

CColorPlan Rejected() {
    return CColorPlan{EColorVerdict::kRejected, nullptr};
}

bool ColorantColumns(cmsHPROFILE h, double (&m)[3][3]) {
    const cmsTagSignature tags[] = {cmsSigRedColorantTag, cmsSigGreenColorantTag,
                                    cmsSigBlueColorantTag};
    for (int c = 0; c < 3; ++c) {
        const auto* xyz = static_cast<const cmsCIEXYZ*>(cmsReadTag(h, tags[c]));
        if (!xyz)
            return false;
        m[0][c] = xyz->X;
        m[1][c] = xyz->Y;
        m[2][c] = xyz->Z;
    }
    return true;
}

bool Invert(const double (&m)[3][3], double (&inv)[3][3]) {
    const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                       m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                       m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    if (!(std::fabs(det) > 1e-9))
        return false;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            // The cofactor of (c, r), so the result is transposed as the inverse needs.
            const int r1 = (c + 1) % 3, r2 = (c + 2) % 3, c1 = (r + 1) % 3, c2 = (r + 2) % 3;
            inv[r][c] = (m[r1][c1] * m[r2][c2] - m[r1][c2] * m[r2][c1]) / det;
        }
    return true;
}

// The table conversion for an RGB matrix/TRC source; null when the profile is not one.
std::shared_ptr<const CSrgbConversion> MatrixShaperConversion(cmsHPROFILE source,
                                                              cmsHPROFILE srgb) {
    if (!cmsIsMatrixShaper(source) || HasInputLut(source) ||
        cmsGetColorSpace(source) != cmsSigRgbData)
        return nullptr;
    double sourceColumns[3][3], srgbColumns[3][3], srgbInverse[3][3];
    if (!ColorantColumns(source, sourceColumns) || !ColorantColumns(srgb, srgbColumns) ||
        !Invert(srgbColumns, srgbInverse))
        return nullptr;
    double matrix[3][3];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            matrix[r][c] = 0;
            for (int k = 0; k < 3; ++k)
                matrix[r][c] += srgbInverse[r][k] * sourceColumns[k][c];
        }
    const cmsTagSignature curves[] = {cmsSigRedTRCTag, cmsSigGreenTRCTag, cmsSigBlueTRCTag};
    float linear[3][256];
    for (int c = 0; c < 3; ++c) {
        const auto* curve = static_cast<const cmsToneCurve*>(cmsReadTag(source, curves[c]));
        if (!curve)
            return nullptr;
        for (int v = 0; v < 256; ++v)
            linear[c][v] = std::clamp(
                cmsEvalToneCurveFloat(curve, static_cast<cmsFloat32Number>(v / 255.0)), 0.0f, 1.0f);
    }
    return std::make_shared<const CMatrixShaperConversion>(linear, matrix);
}

CColorPlan ConversionPlan(cmsHPROFILE source, EColorLayout layout) {
    const CProfilePtr srgb = SrgbProfile();
    if (!srgb)
        return Rejected();
    if (layout == EColorLayout::kBgr) {
        if (auto tables = MatrixShaperConversion(source, srgb.get()))
            return CColorPlan{EColorVerdict::kConvert, std::move(tables)};
    }
    cmsHTRANSFORM transform =
        cmsCreateTransformTHR(LcmsContext(), source, InputFormat(layout), srgb.get(), TYPE_BGR_8,
                              kIntent, kTransformFlags);
    if (!transform)
        return Rejected();
    return CColorPlan{EColorVerdict::kConvert,
                      std::make_shared<const CLcmsConversion>(transform, layout)};
}

// --- Does a profile describe sRGB? -------------------------------------------------------------

// A curve is sRGB's when every 8-bit code, taken to light by the curve and back to a code by
// sRGB, lands within a fraction of a step of where it started: compared where the eye compares.
bool IsSrgbCurve(const cmsToneCurve* curve) {
    if (!curve)
        return false;
    for (int i = 0; i <= 255; ++i) {
        const double x = i / 255.0;
        const double back =
            SrgbEncode(cmsEvalToneCurveFloat(curve, static_cast<cmsFloat32Number>(x)));
        if (std::fabs(back - x) > 0.6 / 255.0)
            return false;
    }
    return true;
}

bool SameXyz(const cmsCIEXYZ* a, const cmsCIEXYZ* b) {
    constexpr double kTolerance = 0.002; // sRGB profiles in the wild differ by ~1e-4 here
    return a && b && std::fabs(a->X - b->X) <= kTolerance && std::fabs(a->Y - b->Y) <= kTolerance &&
           std::fabs(a->Z - b->Z) <= kTolerance;
}

// Compared as lcms would use the profile: the D50-relative colorants and the three curves. The
// media white point is left out on purpose: a relative transform does not read it, and v2 sRGB
// profiles disagree about it.
bool DescribesSrgb(cmsHPROFILE h, EColorLayout layout) {
    if (HasInputLut(h))
        return false;
    if (layout == EColorLayout::kGrey)
        return IsSrgbCurve(static_cast<const cmsToneCurve*>(cmsReadTag(h, cmsSigGrayTRCTag)));
    if (layout != EColorLayout::kBgr || !cmsIsMatrixShaper(h))
        return false;
    const CProfilePtr srgb = SrgbProfile();
    if (!srgb)
        return false;
    const cmsTagSignature colorants[] = {cmsSigRedColorantTag, cmsSigGreenColorantTag,
                                         cmsSigBlueColorantTag};
    for (cmsTagSignature tag : colorants) {
        if (!SameXyz(static_cast<const cmsCIEXYZ*>(cmsReadTag(h, tag)),
                     static_cast<const cmsCIEXYZ*>(cmsReadTag(srgb.get(), tag))))
            return false;
    }
    const cmsTagSignature curves[] = {cmsSigRedTRCTag, cmsSigGreenTRCTag, cmsSigBlueTRCTag};
    for (cmsTagSignature tag : curves) {
        if (!IsSrgbCurve(static_cast<const cmsToneCurve*>(cmsReadTag(h, tag))))
            return false;
    }
    return true;
}

CColorPlan PlanForProfile(const std::uint8_t* profile, std::size_t size, EColorLayout layout) {
    CProfilePtr h(
        cmsOpenProfileFromMemTHR(LcmsContext(), profile, static_cast<cmsUInt32Number>(size)));
    if (!h)
        return Rejected();
    const cmsProfileClassSignature cls = cmsGetDeviceClass(h.get());
    if (cls == cmsSigLinkClass || cls == cmsSigAbstractClass || cls == cmsSigNamedColorClass)
        return Rejected();
    if (cmsGetColorSpace(h.get()) != SpaceFor(layout))
        return Rejected();
    if (DescribesSrgb(h.get(), layout))
        return CColorPlan{};
    return ConversionPlan(h.get(), layout);
}

// --- The cache ---------------------------------------------------------------------------------

struct CCacheEntry {
    std::size_t nHash = 0;
    EColorLayout eLayout = EColorLayout::kBgr;
    std::vector<std::uint8_t> arrBytes; // empty for nclx entries
    int nPrimaries = 0;
    int nTransfer = 0;
    CColorPlan plan;
};

class CPlanCache {
  public:
    // Most recently used first.
    template <typename Match> bool Find(Match match, CColorPlan& plan) {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto it = m_listEntries.begin(); it != m_listEntries.end(); ++it) {
            if (match(*it)) {
                m_listEntries.splice(m_listEntries.begin(), m_listEntries, it);
                plan = m_listEntries.front().plan;
                return true;
            }
        }
        return false;
    }
    void Add(CCacheEntry entry) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_listEntries.push_front(std::move(entry));
        if (m_listEntries.size() > kCacheEntries)
            m_listEntries.pop_back();
    }

  private:
    std::mutex m_mutex;
    std::list<CCacheEntry> m_listEntries;
};

CPlanCache& PlanCache() {
    static CPlanCache cache;
    return cache;
}

// --- nclx: primaries and transfer by code point ---------------------------------------------

struct CPrimaries {
    cmsCIExyY red, green, blue, white;
};

constexpr cmsCIExyY kD65 = {0.3127, 0.3290, 1.0};
constexpr cmsCIExyY kIlluminantC = {0.310, 0.316, 1.0};

// false for code points that name no primaries we can build (unspecified, reserved, and the
// XYZ primaries of 10, whose blue has no chromaticity a matrix profile can hold).
bool PrimariesFor(int code, CPrimaries& p) {
    switch (code) {
    case 1: // BT.709, sRGB
        p = {{0.640, 0.330, 1}, {0.300, 0.600, 1}, {0.150, 0.060, 1}, kD65};
        return true;
    case 4: // BT.470 System M
        p = {{0.670, 0.330, 1}, {0.210, 0.710, 1}, {0.140, 0.080, 1}, kIlluminantC};
        return true;
    case 5: // BT.601 625 lines
        p = {{0.640, 0.330, 1}, {0.290, 0.600, 1}, {0.150, 0.060, 1}, kD65};
        return true;
    case 6: // BT.601 525 lines
    case 7: // SMPTE 240M
        p = {{0.630, 0.340, 1}, {0.310, 0.595, 1}, {0.155, 0.070, 1}, kD65};
        return true;
    case 8: // generic film
        p = {{0.681, 0.319, 1}, {0.243, 0.692, 1}, {0.145, 0.049, 1}, kIlluminantC};
        return true;
    case 9: // BT.2020, BT.2100
        p = {{0.708, 0.292, 1}, {0.170, 0.797, 1}, {0.131, 0.046, 1}, kD65};
        return true;
    case 11: // DCI-P3 (its own white)
        p = {{0.680, 0.320, 1}, {0.265, 0.690, 1}, {0.150, 0.060, 1}, {0.314, 0.351, 1}};
        return true;
    case 12: // Display P3
        p = {{0.680, 0.320, 1}, {0.265, 0.690, 1}, {0.150, 0.060, 1}, kD65};
        return true;
    case 22: // EBU Tech 3213
        p = {{0.630, 0.340, 1}, {0.295, 0.605, 1}, {0.155, 0.077, 1}, kD65};
        return true;
    default:
        return false;
    }
}

enum class ETransfer { kSrgb, kBt709, kSmpte240, kGamma, kLinear, kHdr };

struct CTransfer {
    ETransfer eKind = ETransfer::kSrgb;
    double dGamma = 1.0;
};

// Unknown and unspecified transfers are taken as sRGB's, what a still picture most likely has.
CTransfer TransferFor(int code) {
    switch (code) {
    case 1:  // BT.709
    case 6:  // BT.601
    case 11: // IEC 61966-2-4
    case 12: // BT.1361
    case 14: // BT.2020 10 bits
    case 15: // BT.2020 12 bits
        return {ETransfer::kBt709, 0};
    case 7:
        return {ETransfer::kSmpte240, 0};
    case 4:
        return {ETransfer::kGamma, 2.2};
    case 5:
        return {ETransfer::kGamma, 2.8};
    case 17: // SMPTE ST 428
        return {ETransfer::kGamma, 2.6};
    case 8:
        return {ETransfer::kLinear, 1.0};
    case 16: // PQ
    case 18: // HLG
        return {ETransfer::kHdr, 0};
    default:
        return {ETransfer::kSrgb, 0};
    }
}

cmsToneCurve* BuildCurve(const CTransfer& t) {
    const cmsContext ctx = LcmsContext();
    switch (t.eKind) {
    case ETransfer::kSrgb: {
        const cmsFloat64Number p[5] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
        return cmsBuildParametricToneCurve(ctx, 4, p);
    }
    case ETransfer::kBt709: { // the inverse of the BT.709 camera curve
        const cmsFloat64Number p[5] = {1 / 0.45, 1 / 1.099, 0.099 / 1.099, 1 / 4.5, 0.081};
        return cmsBuildParametricToneCurve(ctx, 4, p);
    }
    case ETransfer::kSmpte240: {
        const cmsFloat64Number p[5] = {1 / 0.45, 1 / 1.1115, 0.1115 / 1.1115, 1 / 4.0, 0.0913};
        return cmsBuildParametricToneCurve(ctx, 4, p);
    }
    default:
        return cmsBuildGamma(ctx, t.dGamma);
    }
}

CColorPlan BuildNclxPlan(int primaries, int transfer) {
    CPrimaries p;
    if (!PrimariesFor(primaries, p))
        PrimariesFor(1, p); // unspecified or unknown: BT.709, sRGB's own primaries
    const CTransfer t = TransferFor(transfer);
    // HDR pictures cannot be shown honestly on an SDR page; a tone map would be a guess, so
    // they are left as decoded rather than made wrong.
    if (t.eKind == ETransfer::kHdr)
        return CColorPlan{};
    cmsToneCurve* curve = BuildCurve(t);
    if (!curve)
        return Rejected();
    cmsCIExyYTRIPLE triple = {p.red, p.green, p.blue};
    cmsToneCurve* curves[3] = {curve, curve, curve};
    CProfilePtr profile(cmsCreateRGBProfileTHR(LcmsContext(), &p.white, &triple, curves));
    cmsFreeToneCurve(curve);
    if (!profile)
        return Rejected();
    return ConversionPlan(profile.get(), EColorLayout::kBgr);
}

bool NclxIsSrgb(int primaries, int transfer) {
    CPrimaries p;
    const bool bBt709 = primaries == 1 || !PrimariesFor(primaries, p);
    return bBt709 && TransferFor(transfer).eKind == ETransfer::kSrgb;
}

} // namespace

CColorPlan PlanFromIccProfile(const std::uint8_t* profile, std::size_t size, EColorLayout layout) {
    if (!profile || size == 0)
        return CColorPlan{};
    if (size > kMaxProfileBytes)
        return Rejected();
    const std::size_t nHash = std::hash<std::string_view>{}(
        std::string_view(reinterpret_cast<const char*>(profile), size));
    CColorPlan plan;
    const auto match = [&](const CCacheEntry& e) {
        return e.nHash == nHash && e.eLayout == layout && e.arrBytes.size() == size &&
               std::memcmp(e.arrBytes.data(), profile, size) == 0;
    };
    if (PlanCache().Find(match, plan))
        return plan;
    // Built outside the lock: two threads meeting a new profile at once may both build it,
    // which costs a little time and never a wrong answer.
    plan = PlanForProfile(profile, size, layout);
    CCacheEntry entry;
    entry.nHash = nHash;
    entry.eLayout = layout;
    entry.arrBytes.assign(profile, profile + size);
    entry.plan = plan;
    PlanCache().Add(std::move(entry));
    return plan;
}

CColorPlan PlanFromNclx(int primaries, int transfer) {
    if (NclxIsSrgb(primaries, transfer))
        return CColorPlan{};
    CColorPlan plan;
    const auto match = [&](const CCacheEntry& e) {
        return e.arrBytes.empty() && e.nPrimaries == primaries && e.nTransfer == transfer;
    };
    if (PlanCache().Find(match, plan))
        return plan;
    plan = BuildNclxPlan(primaries, transfer);
    CCacheEntry entry;
    entry.nPrimaries = primaries;
    entry.nTransfer = transfer;
    entry.plan = plan;
    PlanCache().Add(std::move(entry));
    return plan;
}

CColorPlan PlanForGreys(const std::uint8_t* profile, std::size_t size) {
    // The colour space sits at bytes 16 to 19 of every ICC header; anything else is left for
    // the RGB plan to refuse.
    const bool gray = profile && size >= 20 && std::memcmp(profile + 16, "GRAY", 4) == 0;
    return PlanFromIccProfile(profile, size, gray ? EColorLayout::kGrey : EColorLayout::kBgr);
}

void ConvertBgrPixels(const CSrgbConversion& conversion, std::uint8_t* pixels, std::size_t count,
                      int bytesPerPixel) {
    const EColorLayout layout = conversion.Layout();
    if (layout == EColorLayout::kBgr && bytesPerPixel == 3) {
        conversion.ToBgr(pixels, pixels, count);
        return;
    }
    if (layout != EColorLayout::kBgr && layout != EColorLayout::kGrey)
        return;
    // Gathered into a small buffer a run at a time, converted, and put back.
    constexpr std::size_t kRun = 512;
    std::uint8_t in[kRun * 3];
    std::uint8_t out[kRun * 3];
    const std::size_t step = static_cast<std::size_t>(bytesPerPixel);
    while (count > 0) {
        const std::size_t n = std::min(count, kRun);
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint8_t* p = pixels + i * step;
            if (layout == EColorLayout::kGrey) {
                in[i] = p[2];
            } else {
                in[i * 3] = p[0];
                in[i * 3 + 1] = p[1];
                in[i * 3 + 2] = p[2];
            }
        }
        conversion.ToBgr(in, out, n);
        for (std::size_t i = 0; i < n; ++i)
            std::memcpy(pixels + i * step, out + i * 3, 3);
        pixels += n * step;
        count -= n;
    }
}
