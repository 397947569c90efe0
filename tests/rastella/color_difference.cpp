// SPDX-License-Identifier: GPL-3.0-or-later
#include "color_difference.h"

#include <array>
#include <cmath>
#include <numbers>

namespace {
// Turns 8-bit sRGB into L*a*b* and measures the distance between two such colours. SrgbToLab
// linearises each channel through a table, mixes the channels into X, Y and Z, and scales X and Z
// by these white values before LabF bends them. DeltaE2000 works on the resulting pair; its byte
// overload converts first, and MeanDeltaE2000 averages that overload over a buffer. The table is
// the only shared state, built once on first use and read-only afterwards.
constexpr double kWhiteX = 0.95047; // D65, Y = 1
constexpr double kWhiteZ = 1.08883;

const std::array<double, 256>& LinearTable() {
    static const std::array<double, 256> table = [] {
        std::array<double, 256> t{};
        for (int i = 0; i < 256; ++i) {
            const double v = i / 255.0;
            // The straight part near black covers values up to 10 (10 / 255 = 0.0392); from 11
            // (0.0431) the power curve applies.
            t[static_cast<std::size_t>(i)] =
                v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        }
        return t;
    }();
    return table;
}

double LabF(double t) {
    constexpr double kEpsilon = 216.0 / 24389.0;
    constexpr double kKappa = 24389.0 / 27.0;
    // Both branches give 6/29 at kEpsilon, so the curve has no jump. At t = 0 the straight branch
    // gives 16/116, which makes L* come out as 0 for black.
    return t > kEpsilon ? std::cbrt(t) : (kKappa * t + 16.0) / 116.0;
}

double Degrees(double radians) {
    return radians * 180.0 / std::numbers::pi;
}
double Radians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}

// Hue angle in degrees, 0 to 360; 0 for a neutral colour.
double Hue(double b, double a) {
    if (a == 0 && b == 0)
        return 0;
    const double h = Degrees(std::atan2(b, a));
    // atan2 answers from -180 to 180 degrees, so -90 becomes 270.
    return h < 0 ? h + 360.0 : h;
}
} // namespace

CLab SrgbToLab(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    const auto& lin = LinearTable();
    const double r = lin[red], g = lin[green], b = lin[blue];
    const double x = 0.4124564 * r + 0.3575761 * g + 0.1804375 * b;
    const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
    const double z = 0.0193339 * r + 0.1191920 * g + 0.9503041 * b;
    const double fx = LabF(x / kWhiteX), fy = LabF(y), fz = LabF(z / kWhiteZ);
    return CLab{116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

double DeltaE2000(const CLab& first, const CLab& second) {
    const double c1 = std::hypot(first.dA, first.dB);
    const double c2 = std::hypot(second.dA, second.dB);
    const double meanC = (c1 + c2) / 2.0;
    const double meanC7 = std::pow(meanC, 7.0);
    // Close to 0.5 for greyish pairs and close to 0 for vivid ones; a mean chroma of 25 gives
    // about 0.146. It stretches only the a axis, which is why chroma and hue are worked out again
    // from a1 and a2.
    const double g = 0.5 * (1.0 - std::sqrt(meanC7 / (meanC7 + std::pow(25.0, 7.0))));
    const double a1 = (1.0 + g) * first.dA, a2 = (1.0 + g) * second.dA;
    const double cp1 = std::hypot(a1, first.dB), cp2 = std::hypot(a2, second.dB);
    const double hp1 = Hue(first.dB, a1), hp2 = Hue(second.dB, a2);

    const double dL = second.dL - first.dL;
    const double dC = cp2 - cp1;
    double dh = 0;
    // A neutral colour has no hue, so if either chroma is 0 the hue difference stays 0.
    if (cp1 * cp2 != 0) {
        dh = hp2 - hp1;
        // Takes the short way round the circle: from 350 to 10 the raw difference is -340, which
        // becomes 20.
        if (dh > 180)
            dh -= 360;
        else if (dh < -180)
            dh += 360;
    }
    const double dH = 2.0 * std::sqrt(cp1 * cp2) * std::sin(Radians(dh / 2.0));

    const double meanL = (first.dL + second.dL) / 2.0;
    const double meanCp = (cp1 + cp2) / 2.0;
    // If one colour is neutral its hue counts as 0, so the undivided sum is simply the hue of the
    // other.
    double meanH = hp1 + hp2;
    if (cp1 * cp2 != 0) {
        // Hues more than 180 apart are averaged across the 0 mark: 350 and 20 give (370 - 360) / 2
        // = 5, while 300 and 20 give (320 + 360) / 2 = 340.
        if (std::fabs(hp1 - hp2) <= 180)
            meanH /= 2.0;
        else
            meanH = hp1 + hp2 < 360 ? (meanH + 360) / 2.0 : (meanH - 360) / 2.0;
    }
    const double t = 1.0 - 0.17 * std::cos(Radians(meanH - 30)) +
                     0.24 * std::cos(Radians(2 * meanH)) + 0.32 * std::cos(Radians(3 * meanH + 6)) -
                     0.20 * std::cos(Radians(4 * meanH - 63));
    const double dTheta = 30.0 * std::exp(-std::pow((meanH - 275.0) / 25.0, 2.0));
    const double meanCp7 = std::pow(meanCp, 7.0);
    const double rc = 2.0 * std::sqrt(meanCp7 / (meanCp7 + std::pow(25.0, 7.0)));
    const double l50 = (meanL - 50.0) * (meanL - 50.0);
    const double sl = 1.0 + 0.015 * l50 / std::sqrt(20.0 + l50);
    const double sc = 1.0 + 0.045 * meanCp;
    const double sh = 1.0 + 0.015 * meanCp * t;
    const double rt = -std::sin(Radians(2.0 * dTheta)) * rc;
    const double tl = dL / sl, tc = dC / sc, th = dH / sh;
    // The last term ties chroma and hue together and can be negative. It fades out for greyish
    // pairs through rc and away from a mean hue of 275 through dTheta.
    return std::sqrt(tl * tl + tc * tc + th * th + rt * tc * th);
}

// Bytes are red first, unlike the rows of a CDibSection, which start with blue.
double DeltaE2000(const std::uint8_t first[3], const std::uint8_t second[3]) {
    return DeltaE2000(SrgbToLab(first[0], first[1], first[2]),
                      SrgbToLab(second[0], second[1], second[2]));
}

double MeanDeltaE2000(const std::uint8_t* first, const std::uint8_t* second, std::size_t count) {
    // An empty buffer counts as no difference and avoids dividing zero by zero.
    if (count == 0)
        return 0;
    double sum = 0;
    for (std::size_t i = 0; i < count; ++i)
        sum += DeltaE2000(first + 3 * i, second + 3 * i);
    return sum / static_cast<double>(count);
}
