// SPDX-License-Identifier: GPL-3.0-or-later
#include "test_profiles.h"

#include <cmath>

#include <lcms2.h>

namespace {
// Builds ICC profiles in memory with Little CMS and returns them as bytes. Apart from the
// library's own sRGB profile, each is made from a tone curve, with primaries for RGB, that
// RgbProfile or GrayProfile turns into a profile for Save to serialize. Ownership passes inward:
// those two free the curve they are given, and Save closes the profile even when it yields no
// bytes.
CProfileBytes Save(cmsHPROFILE profile) {
    CProfileBytes bytes;
    cmsUInt32Number size = 0;
    // Without a buffer, the call only reports the size needed.
    if (profile && cmsSaveProfileToMem(profile, nullptr, &size)) {
        bytes.resize(size);
        cmsSaveProfileToMem(profile, bytes.data(), &size);
    }
    if (profile)
        cmsCloseProfile(profile);
    return bytes;
}

cmsToneCurve* SrgbCurve() {
    // Type 4 reads these as exponent, scale, offset, linear slope and break point: below 0.04045
    // the result is v / 12.92, from there on ((v + 0.055) / 1.055)^2.4.
    const cmsFloat64Number p[5] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
    return cmsBuildParametricToneCurve(nullptr, 4, p);
}

constexpr cmsCIExyY kD65 = {0.3127, 0.3290, 1.0};

CProfileBytes RgbProfile(const cmsCIExyYTRIPLE& primaries, cmsToneCurve* curve) {
    cmsToneCurve* curves[3] = {curve, curve, curve};
    const CProfileBytes bytes = Save(cmsCreateRGBProfile(&kD65, &primaries, curves));
    // All three channels point to the same curve, so it is freed once.
    cmsFreeToneCurve(curve);
    return bytes;
}

CProfileBytes GrayProfile(cmsToneCurve* curve) {
    const CProfileBytes bytes = Save(cmsCreateGrayProfile(cmsD50_xyY(), curve));
    cmsFreeToneCurve(curve);
    return bytes;
}
} // namespace

CProfileBytes SrgbProfileBytes() {
    return Save(cmsCreate_sRGBProfile());
}

CProfileBytes TabulatedSrgbProfileBytes() {
    cmsUInt16Number table[1024];
    for (int i = 0; i < 1024; ++i) {
        // Dividing by 1023 makes the last entry exactly 1.0, stored as 65535.
        const double v = i / 1023.0;
        const double linear = v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        table[i] = static_cast<cmsUInt16Number>(std::lround(linear * 65535));
    }
    // Slightly different primaries, as older sRGB profiles carry them.
    const cmsCIExyYTRIPLE primaries = {
        {0.6401, 0.3300, 1}, {0.3000, 0.6001, 1}, {0.1500, 0.0600, 1}};
    return RgbProfile(primaries, cmsBuildTabulatedToneCurve16(nullptr, 1024, table));
}

CProfileBytes AdobeRgbProfileBytes() {
    const cmsCIExyYTRIPLE primaries = {{0.64, 0.33, 1}, {0.21, 0.71, 1}, {0.15, 0.06, 1}};
    // The exponent is 2.19921875, not a plain 2.2.
    return RgbProfile(primaries, cmsBuildGamma(nullptr, 563.0 / 256.0));
}

CProfileBytes DisplayP3ProfileBytes() {
    const cmsCIExyYTRIPLE primaries = {{0.680, 0.320, 1}, {0.265, 0.690, 1}, {0.150, 0.060, 1}};
    return RgbProfile(primaries, SrgbCurve());
}

CProfileBytes GrayGammaProfileBytes() {
    return GrayProfile(cmsBuildGamma(nullptr, 2.2));
}

CProfileBytes GraySrgbProfileBytes() {
    return GrayProfile(SrgbCurve());
}
