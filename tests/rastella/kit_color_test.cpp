// SPDX-License-Identifier: GPL-3.0-or-later
// Colour plans: which profiles convert, which leave pixels alone and which are refused; that a
// conversion lands where the colour science says; palettes, alpha and threads.
#include "rastella/kit/color_profile.h"
#include "test_profiles.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <lcms2.h>
#include <thread>
#include <vector>

namespace {
// --- The plan for each kind of profile ----------------------------------------------------------

struct CPlanCase {
    // Ends up in the test name, so it must be unique and made of letters, digits and underscores.
    const char* pszName;
    std::function<CProfileBytes()> makeProfile;
    // The layout of the pixels that the profile is meant for. The verdict depends on the pair: the
    // same grey profile converts grey pixels and is refused for colour.
    EColorLayout eLayout;
    EColorVerdict eExpected;
};

// 600 bytes are longer than the 128-byte ICC header, so the data cannot be refused for being too
// short to hold one; its content must give it away.
CProfileBytes Garbage() {
    CProfileBytes bytes(600);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 37 + 11);
    return bytes;
}

// Cuts the data but leaves the header alone, so the size it states is still that of the whole
// profile and no longer matches the bytes given.
CProfileBytes Truncated() {
    CProfileBytes bytes = DisplayP3ProfileBytes();
    bytes.resize(bytes.size() / 2);
    return bytes;
}

// A valid header and tag table whose tags point past the end of the data.
CProfileBytes LyingLength() {
    CProfileBytes bytes = DisplayP3ProfileBytes();
    bytes.resize(200);
    // The first four bytes are the profile's size, big-endian. Setting them to 200 makes the
    // header agree with the shortened data, so the size check that catches Truncated cannot be
    // what refuses this one.
    bytes[0] = bytes[1] = 0;
    bytes[2] = 0;
    bytes[3] = 200;
    return bytes;
}

class ColorPlan : public testing::TestWithParam<CPlanCase> {};

// Also pins the rule that callers lean on: a plan holds a conversion exactly when its verdict is
// kConvert, so testing the pointer is enough.
TEST_P(ColorPlan, GivesTheVerdict) {
    const CPlanCase& c = GetParam();
    const CProfileBytes profile = c.makeProfile();
    // Empty data would count as no profile and be left as decoded, so a maker that failed could
    // pass the sRGB cases by accident.
    ASSERT_FALSE(profile.empty());
    const CColorPlan plan = PlanFromIccProfile(profile.data(), profile.size(), c.eLayout);
    EXPECT_EQ(plan.eVerdict, c.eExpected);
    EXPECT_EQ(plan.pConversion != nullptr, c.eExpected == EColorVerdict::kConvert);
    if (plan.pConversion) {
        EXPECT_EQ(plan.pConversion->Layout(), c.eLayout);
    }
}

// The last four cases pair a usable profile with pixels of another colour model. They must be
// refused even for sRGB, which for BGR pixels would mean nothing to do: ink values cannot be shown
// as they are.
INSTANTIATE_TEST_SUITE_P(
    Kit, ColorPlan,
    testing::Values(
        CPlanCase{"SrgbIsLeftAlone", SrgbProfileBytes, EColorLayout::kBgr,
                  EColorVerdict::kAsDecoded},
        CPlanCase{"TabulatedSrgbIsLeftAlone", TabulatedSrgbProfileBytes, EColorLayout::kBgr,
                  EColorVerdict::kAsDecoded},
        CPlanCase{"GreyWithSrgbCurveIsLeftAlone", GraySrgbProfileBytes, EColorLayout::kGrey,
                  EColorVerdict::kAsDecoded},
        CPlanCase{"AdobeRgbConverts", AdobeRgbProfileBytes, EColorLayout::kBgr,
                  EColorVerdict::kConvert},
        CPlanCase{"DisplayP3Converts", DisplayP3ProfileBytes, EColorLayout::kBgr,
                  EColorVerdict::kConvert},
        CPlanCase{"GreyGammaConverts", GrayGammaProfileBytes, EColorLayout::kGrey,
                  EColorVerdict::kConvert},
        CPlanCase{"GarbageIsRefused", Garbage, EColorLayout::kBgr, EColorVerdict::kRejected},
        CPlanCase{"TruncatedIsRefused", Truncated, EColorLayout::kBgr, EColorVerdict::kRejected},
        CPlanCase{"LyingLengthIsRefused", LyingLength, EColorLayout::kBgr,
                  EColorVerdict::kRejected},
        CPlanCase{"GreyProfileOnColourIsRefused", GrayGammaProfileBytes, EColorLayout::kBgr,
                  EColorVerdict::kRejected},
        CPlanCase{"ColourProfileOnGreyIsRefused", DisplayP3ProfileBytes, EColorLayout::kGrey,
                  EColorVerdict::kRejected},
        CPlanCase{"ColourProfileOnCmykIsRefused", AdobeRgbProfileBytes, EColorLayout::kCmyk,
                  EColorVerdict::kRejected},
        CPlanCase{"SrgbOnCmykIsRefused", SrgbProfileBytes, EColorLayout::kCmykInverted,
                  EColorVerdict::kRejected}),
    [](const testing::TestParamInfo<CPlanCase>& info) { return info.param.pszName; });

// Having no profile is the normal case and no error, so the verdict must differ from the one for a
// broken profile.
TEST(ColorPlan, NoProfileIsLeftAlone) {
    EXPECT_EQ(PlanFromIccProfile(nullptr, 0, EColorLayout::kBgr).eVerdict,
              EColorVerdict::kAsDecoded);
}

// Comparing the pointers checks for the same object, not just for equal results. Both buffers are
// alive at once and so have different addresses, which means the match has to come from the
// contents.
TEST(ColorPlan, OneProfileBuildsOneConversion) {
    // A folder of photos from one camera: equal bytes in different buffers share the transform.
    const CProfileBytes first = AdobeRgbProfileBytes(), second = AdobeRgbProfileBytes();
    const CColorPlan a = PlanFromIccProfile(first.data(), first.size(), EColorLayout::kBgr);
    const CColorPlan b = PlanFromIccProfile(second.data(), second.size(), EColorLayout::kBgr);
    // Two plans without a conversion would hold equal null pointers, so this has to come before
    // the comparison.
    ASSERT_TRUE(a.pConversion);
    EXPECT_EQ(a.pConversion, b.pConversion);
    // ... but not with a profile that differs in one byte of its description.
    CProfileBytes other = first;
    other.back() ^= 1;
    const CColorPlan c = PlanFromIccProfile(other.data(), other.size(), EColorLayout::kBgr);
    EXPECT_NE(c.pConversion, a.pConversion);
}

// --- Where a colour lands -----------------------------------------------------------------------

using CMatrix = std::array<std::array<double, 3>, 3>;

// Inverts by cofactors. Taking the indices cyclically brings out the signs without a separate
// minus, and using c for the rows and r for the columns does the transpose: for r = 0, c = 1 it
// computes m[2][1] * m[0][2] - m[2][2] * m[0][1]. The determinant must not be zero, which holds
// for primaries that form a real triangle.
CMatrix Inverse(const CMatrix& m) {
    const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                       m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                       m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    CMatrix inv{};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            const int r1 = (c + 1) % 3, r2 = (c + 2) % 3, c1 = (r + 1) % 3, c2 = (r + 2) % 3;
            inv[r][c] = (m[r1][c1] * m[r2][c2] - m[r1][c2] * m[r2][c1]) / det;
        }
    return inv;
}

// RGB to XYZ for the given primaries (x, y) and D65 white.
CMatrix RgbToXyz(const double xy[3][2]) {
    // The white's x and y turned into XYZ with Y = 1: about 0.9505, 1 and 1.0891.
    const double white[3] = {0.3127 / 0.3290, 1.0, (1 - 0.3127 - 0.3290) / 0.3290};
    CMatrix m{};
    // Each column is one primary at Y = 1. The sRGB red gives 0.64 / 0.33 = 1.939, 1 and 0.03 /
    // 0.33 = 0.091.
    for (int c = 0; c < 3; ++c) {
        m[0][c] = xy[c][0] / xy[c][1];
        m[1][c] = 1.0;
        m[2][c] = (1 - xy[c][0] - xy[c][1]) / xy[c][1];
    }
    // Each primary scaled so that R = G = B = 1 gives the white.
    const CMatrix inv = Inverse(m);
    for (int c = 0; c < 3; ++c) {
        // s is how much light of this primary the white needs. The inverse was taken from the
        // unscaled matrix, so scaling the columns of m in place does not disturb the later rounds.
        const double s = inv[c][0] * white[0] + inv[c][1] * white[1] + inv[c][2] * white[2];
        for (int r = 0; r < 3; ++r)
            m[r][c] *= s;
    }
    return m;
}

// Takes 0 to 1. Up to 0.04045 the curve is a straight line: level 10 is 0.0392 and decodes to
// about 0.0030.
double SrgbDecode(double v) {
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}
// Colours outside sRGB arrive below 0 or above 1; the clamp puts them on the edge, as an 8-bit
// result must.
double SrgbEncode(double v) {
    v = std::clamp(v, 0.0, 1.0);
    return v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
}

// The sRGB colour of (r, g, b) in a space with these primaries and curve, worked out in floating
// point without lcms.
std::array<int, 3> ExpectedSrgb(const double xy[3][2], double (*decode)(double), int r, int g,
                                int b) {
    // These primaries and the source's go through RgbToXyz with the same white, so the two
    // matrices can be chained without adapting one white to another.
    static const double kSrgb[3][2] = {{0.64, 0.33}, {0.30, 0.60}, {0.15, 0.06}};
    const CMatrix toXyz = RgbToXyz(xy);
    const CMatrix fromXyz = Inverse(RgbToXyz(kSrgb));
    // The matrices are only right for linear light, so the curve is undone first and the sRGB
    // curve applied last.
    const double in[3] = {decode(r / 255.0), decode(g / 255.0), decode(b / 255.0)};
    double xyz[3] = {};
    for (int i = 0; i < 3; ++i)
        xyz[i] = toXyz[i][0] * in[0] + toXyz[i][1] * in[1] + toXyz[i][2] * in[2];
    std::array<int, 3> out{};
    for (int i = 0; i < 3; ++i)
        out[static_cast<std::size_t>(i)] = static_cast<int>(
            std::lround(255 * SrgbEncode(fromXyz[i][0] * xyz[0] + fromXyz[i][1] * xyz[1] +
                                         fromXyz[i][2] * xyz[2])));
    return out;
}

// The exponent is 2.19921875. Unlike the sRGB curve it is a plain power with no straight part near
// black.
double AdobeDecode(double v) {
    return std::pow(v, 563.0 / 256.0);
}

// Rows are red, green and blue, each as x, y. Adobe RGB shares its red and blue with sRGB and
// differs only in green; P3 differs in red and green.
const double kAdobe[3][2] = {{0.64, 0.33}, {0.21, 0.71}, {0.15, 0.06}};
const double kP3[3][2] = {{0.680, 0.320}, {0.265, 0.690}, {0.150, 0.060}};

struct CGreenCase {
    const char* pszName;
    std::function<CProfileBytes()> makeProfile;
    // Primaries and curve must describe the same space as makeProfile, since the expected colour
    // is worked out from these two alone. The type is a pointer to rows of two, which is what the
    // arrays above decay to.
    const double (*primaries)[2];
    double (*decode)(double);
};

class ColorLanding : public testing::TestWithParam<CGreenCase> {};

// Compares the conversion with the result of ExpectedSrgb, which shares no code with it, so a
// mistake in reading the profile cannot cancel out.
TEST_P(ColorLanding, AGreenLandsWhereTheColourScienceSays) {
    const CGreenCase& c = GetParam();
    const CProfileBytes profile = c.makeProfile();
    const CColorPlan plan = PlanFromIccProfile(profile.data(), profile.size(), EColorLayout::kBgr);
    ASSERT_TRUE(plan.pConversion);
    // Green leads red by 100 here, so the last check asks for a lead of more than 110 after
    // conversion. From Adobe RGB the linear red comes out near -0.07 and is clamped to 0, while
    // green stays about 191.
    const int r = 90, g = 190, b = 70;
    // The conversion works on B, G, R, the reverse of the order in which ExpectedSrgb takes and
    // returns its values.
    std::uint8_t pixel[3] = {static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(g),
                             static_cast<std::uint8_t>(r)};
    plan.pConversion->ToBgr(pixel, pixel, 1);
    const std::array<int, 3> expected = ExpectedSrgb(c.primaries, c.decode, r, g, b);
    // lcms's 8-bit transforms round through 16-bit tables: a step or two.
    EXPECT_NEAR(pixel[2], expected[0], 2);
    EXPECT_NEAR(pixel[1], expected[1], 2);
    EXPECT_NEAR(pixel[0], expected[2], 2);
    // A wider space: the same numbers are a more saturated green than in sRGB.
    EXPECT_GT(pixel[1] - pixel[2], g - r + 10);
}

// Display P3 is paired with SrgbDecode because it uses the sRGB curve with primaries of its own.
INSTANTIATE_TEST_SUITE_P(
    Kit, ColorLanding,
    testing::Values(CGreenCase{"AdobeRgb", AdobeRgbProfileBytes, kAdobe, AdobeDecode},
                    CGreenCase{"DisplayP3", DisplayP3ProfileBytes, kP3, SrgbDecode}),
    [](const testing::TestParamInfo<CGreenCase>& info) { return info.param.pszName; });

// One grey byte goes in and three bytes come out, so the buffers differ in size. By the formula
// below 40 becomes 35 and 128 becomes 129: the power curve and the sRGB curve part mainly in the
// shadows.
TEST(ColorLanding, GreyGammaMapsToTheSameLightness) {
    const CProfileBytes profile = GrayGammaProfileBytes();
    const CColorPlan plan = PlanFromIccProfile(profile.data(), profile.size(), EColorLayout::kGrey);
    ASSERT_TRUE(plan.pConversion);
    for (int v : {0, 40, 128, 200, 255}) {
        const std::uint8_t grey = static_cast<std::uint8_t>(v);
        std::uint8_t bgr[3];
        plan.pConversion->ToBgr(&grey, bgr, 1);
        const int expected =
            static_cast<int>(std::lround(255 * SrgbEncode(std::pow(v / 255.0, 2.2))));
        EXPECT_NEAR(bgr[0], expected, 2) << v;
        EXPECT_EQ(bgr[0], bgr[1]) << v; // still grey
        EXPECT_EQ(bgr[1], bgr[2]) << v;
    }
}

// --- nclx --------------------------------------------------------------------------------------

struct CNclxCase {
    // The two code numbers that PlanFromNclx takes, in the order in which it takes them.
    int nPrimaries;
    int nTransfer;
    EColorVerdict eExpected;
};

class NclxPlan : public testing::TestWithParam<CNclxCase> {};

TEST_P(NclxPlan, GivesTheVerdict) {
    const CNclxCase& c = GetParam();
    const CColorPlan plan = PlanFromNclx(c.nPrimaries, c.nTransfer);
    EXPECT_EQ(plan.eVerdict, c.eExpected);
    EXPECT_EQ(plan.pConversion != nullptr, c.eExpected == EColorVerdict::kConvert);
}

// A number that is unspecified, reserved or unknown leaves the pixels as decoded and is not
// treated as a fault, so no case here expects kRejected. Code 200 stands for a value outside the
// known list.
INSTANTIATE_TEST_SUITE_P(
    Kit, NclxPlan,
    testing::Values(CNclxCase{1, 13, EColorVerdict::kAsDecoded}, // sRGB
                    CNclxCase{2, 2, EColorVerdict::kAsDecoded},  // unspecified
                    CNclxCase{1, 2, EColorVerdict::kAsDecoded},  // BT.709, curve unspecified
                    CNclxCase{12, 13, EColorVerdict::kConvert},  // Display P3
                    CNclxCase{11, 13, EColorVerdict::kConvert},  // DCI-P3
                    CNclxCase{9, 14, EColorVerdict::kConvert},   // BT.2020 SDR
                    CNclxCase{1, 1, EColorVerdict::kConvert},    // BT.709 camera curve
                    CNclxCase{1, 4, EColorVerdict::kConvert},    // gamma 2.2
                    CNclxCase{6, 6, EColorVerdict::kConvert},    // BT.601
                    CNclxCase{9, 16, EColorVerdict::kAsDecoded}, // PQ: left as decoded
                    CNclxCase{9, 18, EColorVerdict::kAsDecoded}, // HLG: left as decoded
                    CNclxCase{0, 13, EColorVerdict::kAsDecoded}, // reserved primaries
                    CNclxCase{200, 13, EColorVerdict::kAsDecoded}));

// The same colour space described in two ways has to give nearly the same pixels. The samples let
// blue rise while green falls with red held at 90, which covers 18 colours.
TEST(NclxPlan, DisplayP3MatchesTheIccProfile) {
    const CProfileBytes profile = DisplayP3ProfileBytes();
    const CColorPlan icc = PlanFromIccProfile(profile.data(), profile.size(), EColorLayout::kBgr);
    const CColorPlan nclx = PlanFromNclx(12, 13);
    ASSERT_TRUE(icc.pConversion && nclx.pConversion);
    for (int v = 0; v < 256; v += 15) {
        std::uint8_t a[3] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(255 - v), 90};
        std::uint8_t b[3];
        // Copied before the first conversion, which works in place and would otherwise feed its
        // output to the second.
        std::memcpy(b, a, 3);
        icc.pConversion->ToBgr(a, a, 1);
        nclx.pConversion->ToBgr(b, b, 1);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(a[c], b[c], 1) << v;
    }
}

// Matrix/TRC profiles take a table path of their own; it must agree with lcms itself, which
// converts every other profile, on every colour of a grid through the cube.
class MatrixProfile : public testing::TestWithParam<CProfileBytes (*)()> {};

TEST_P(MatrixProfile, ConvertsAsLcmsDoes) {
    // The parameter is a function pointer, so the first pair of parentheses fetches it and the
    // second calls it.
    const CProfileBytes profile = GetParam()();
    const CColorPlan plan = PlanFromIccProfile(profile.data(), profile.size(), EColorLayout::kBgr);
    ASSERT_TRUE(plan.pConversion);
    cmsHPROFILE source = cmsOpenProfileFromMem(profile.data(), profile.size());
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    // Set up with BGR bytes on both sides, so its output can be compared with ours byte by byte.
    cmsHTRANSFORM lcms = cmsCreateTransform(source, TYPE_BGR_8, srgb, TYPE_BGR_8, INTENT_PERCEPTUAL,
                                            cmsFLAGS_NOCACHE);
    ASSERT_TRUE(lcms);
    std::vector<std::uint8_t> grid;
    // Steps of 15 include both 0 and 255. That gives 18 levels a channel and 18 * 18 * 18 = 5832
    // pixels, with the cube's corners and its grey diagonal among them.
    for (int b = 0; b < 256; b += 15)
        for (int g = 0; g < 256; g += 15)
            for (int r = 0; r < 256; r += 15)
                grid.insert(grid.end(), {static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(g),
                                         static_cast<std::uint8_t>(r)});
    const std::size_t count = grid.size() / 3;
    std::vector<std::uint8_t> ours(grid.size()), theirs(grid.size());
    // Both calls count pixels, not bytes, hence the division by 3 above.
    plan.pConversion->ToBgr(grid.data(), ours.data(), count);
    cmsDoTransform(lcms, grid.data(), theirs.data(), static_cast<cmsUInt32Number>(count));
    for (std::size_t i = 0; i < grid.size(); ++i)
        ASSERT_NEAR(ours[i], theirs[i], 1) << "pixel " << i / 3 << " channel " << i % 3;
    cmsDeleteTransform(lcms);
    cmsCloseProfile(srgb);
    cmsCloseProfile(source);
}

INSTANTIATE_TEST_SUITE_P(Kit, MatrixProfile,
                         testing::Values(&DisplayP3ProfileBytes, &AdobeRgbProfileBytes));

// --- Palettes, alpha, threads ------------------------------------------------------------------

TEST(ColorConversion, APaletteConvertsAsItsColoursWould) {
    const CProfileBytes profile = AdobeRgbProfileBytes();
    const CColorPlan plan = PlanFromIccProfile(profile.data(), profile.size(), EColorLayout::kBgr);
    ASSERT_TRUE(plan.pConversion);
    std::vector<RGBQUAD> palette;
    std::vector<std::uint8_t> pixels;
    // Builds the same colours twice, as palette entries and as packed BGR. Entry 100 is blue 100,
    // green 155 and red 700 % 256 = 188; its reserved byte is 100 % 3 = 1, so a conversion that
    // wrote to that byte would be noticed.
    for (int i = 0; i < 256; ++i) {
        const RGBQUAD c{static_cast<BYTE>(i), static_cast<BYTE>(255 - i),
                        static_cast<BYTE>(i * 7 % 256), static_cast<BYTE>(i % 3)};
        palette.push_back(c);
        pixels.insert(pixels.end(), {c.rgbBlue, c.rgbGreen, c.rgbRed});
    }
    plan.pConversion->ConvertPalette(palette.data(), palette.size());
    // Converts in place, with source and target the same buffer. The comparison below is exact, so
    // the palette route may not round differently from the pixel route.
    plan.pConversion->ToBgr(pixels.data(), pixels.data(), 256);
    for (std::size_t i = 0; i < 256; ++i) {
        EXPECT_EQ(palette[i].rgbBlue, pixels[i * 3]);
        EXPECT_EQ(palette[i].rgbGreen, pixels[i * 3 + 1]);
        EXPECT_EQ(palette[i].rgbRed, pixels[i * 3 + 2]);
        EXPECT_EQ(palette[i].rgbReserved, i % 3); // untouched
    }
}

TEST(ColorConversion, AGreyPaletteStaysGreyAndFollowsTheCurve) {
    const CProfileBytes profile = GrayGammaProfileBytes();
    const CColorPlan plan = PlanForGreys(profile.data(), profile.size());
    ASSERT_TRUE(plan.pConversion);
    std::vector<RGBQUAD> palette;
    for (int i = 0; i < 256; ++i)
        palette.push_back(
            RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0});
    plan.pConversion->ConvertPalette(palette.data(), palette.size());
    // Black and white must stay where they are. In between, level 20 is (20 / 255)^2.2, about
    // 0.0037 in linear light, which sRGB writes as about 12, hence the check for less than 20.
    EXPECT_EQ(palette[0].rgbRed, 0);
    EXPECT_EQ(palette[255].rgbRed, 255);
    // Gamma 2.2 is darker than sRGB in the shadows: its mid-dark greys show lighter in sRGB.
    EXPECT_LT(palette[20].rgbRed, 20);
    // Neighbouring levels may round to the same result, so the order is checked with GE and not
    // GT.
    for (int i = 1; i < 256; ++i) {
        EXPECT_GE(palette[i].rgbRed, palette[i - 1].rgbRed);
        EXPECT_EQ(palette[i].rgbRed, palette[i].rgbGreen);
        EXPECT_EQ(palette[i].rgbGreen, palette[i].rgbBlue);
    }
    // An RGB profile on greys converts each level as (v, v, v); sRGB leaves them alone.
    const CProfileBytes srgb = SrgbProfileBytes();
    EXPECT_EQ(PlanForGreys(srgb.data(), srgb.size()).eVerdict, EColorVerdict::kAsDecoded);
    const CProfileBytes p3 = DisplayP3ProfileBytes();
    EXPECT_EQ(PlanForGreys(p3.data(), p3.size()).eVerdict, EColorVerdict::kConvert);
}

TEST(ColorConversion, AlphaIsLeftAlone) {
    const CProfileBytes profile = DisplayP3ProfileBytes();
    const CColorPlan plan = PlanFromIccProfile(profile.data(), profile.size(), EColorLayout::kBgr);
    ASSERT_TRUE(plan.pConversion);
    // More pixels than one run of the helper's buffer.
    const std::size_t count = 1500;
    std::vector<std::uint8_t> bgra(count * 4), bgr(count * 3);
    for (std::size_t i = 0; i < count; ++i)
        for (int c = 0; c < 4; ++c) {
            // The channels of pixel i are i * 3, i * 4 and i * 5 with alpha i * 6, each modulo
            // 256. Pixel 100 is 44, 144, 244 with alpha 88, so a slip of one byte in the pixel
            // step would show.
            bgra[i * 4 + c] = static_cast<std::uint8_t>(i * (c + 3));
            if (c < 3)
                bgr[i * 3 + c] = bgra[i * 4 + c];
        }
    // The packed copy goes straight through ToBgr in one call, so the exact comparison also shows
    // that splitting the work into runs leaves no seam.
    ConvertBgrPixels(*plan.pConversion, bgra.data(), count, 4);
    plan.pConversion->ToBgr(bgr.data(), bgr.data(), count);
    for (std::size_t i = 0; i < count; ++i) {
        for (int c = 0; c < 3; ++c)
            ASSERT_EQ(bgra[i * 4 + c], bgr[i * 3 + c]) << i;
        ASSERT_EQ(bgra[i * 4 + 3], static_cast<std::uint8_t>(i * 6)) << i;
    }
}

// Shares one conversion among four threads with no lock, so ToBgr must not keep anything between
// or during calls that another thread could disturb.
TEST(ColorConversion, OneConversionServesManyThreadsAtOnce) {
    const CProfileBytes profile = AdobeRgbProfileBytes();
    const CColorPlan plan = PlanFromIccProfile(profile.data(), profile.size(), EColorLayout::kBgr);
    ASSERT_TRUE(plan.pConversion);
    std::vector<std::uint8_t> source(3 * 256 * 64);
    for (std::size_t i = 0; i < source.size(); ++i)
        source[i] = static_cast<std::uint8_t>(i * 13 / 7);
    std::vector<std::uint8_t> expected(source.size());
    // Worked out on one thread before the others start, so the reference cannot suffer from the
    // sharing under test.
    plan.pConversion->ToBgr(source.data(), expected.data(), source.size() / 3);
    // All the result buffers exist before the first thread starts and each thread writes only its
    // own; adding one later could move the vectors that the threads hold by reference.
    std::vector<std::vector<std::uint8_t>> results(4, std::vector<std::uint8_t>(source.size()));
    std::vector<std::thread> threads;
    for (auto& result : results)
        threads.emplace_back([&] {
            // Twenty rounds over 16384 pixels keep the threads busy long enough to overlap. Each
            // round overwrites the last, so the comparison sees the final one.
            for (int round = 0; round < 20; ++round)
                plan.pConversion->ToBgr(source.data(), result.data(), source.size() / 3);
        });
    // The threads use local buffers by reference, so they must all have ended before the results
    // are read or the test returns.
    for (std::thread& t : threads)
        t.join();
    for (const auto& result : results)
        EXPECT_EQ(result, expected);
}
} // namespace
