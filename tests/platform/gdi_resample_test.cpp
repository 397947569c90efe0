// SPDX-License-Identifier: GPL-3.0-or-later
// The resampler behind every scaled drawing: exact copies at scale one from every source depth,
// exact area averages when shrinking, fractional windows, and large jobs split across threads
// giving the same answer as the plain definition.
#include "platform/drawing/gdi_resample.h"
#include "tests/platform/test_canvas.h"

#include <gtest/gtest.h>
#include <vector>

namespace {
// Builds a picture one pixel high with a grey pixel per value, so a test can state its source as a
// plain list of numbers.
std::unique_ptr<CDibSection> Row(std::initializer_list<int> greys) {
    std::vector<int> values(greys);
    return MakePicture(static_cast<int>(values.size()), 1, [&](int x, int) {
        const int v = values[static_cast<std::size_t>(x)];
        return RGB(v, v, v);
    });
}

// Resamples into a row of the given width and returns the red value of each pixel, which stands
// for all three channels as the sources are grey. Both rectangles are the whole row, so nothing is
// clipped away.
std::vector<int> Resample(const CDibSection& source, const CSourceWindow& window, int width,
                          EResampleFilter filter = EResampleFilter::Smooth) {
    std::unique_ptr<CDibSection> target = CreateDibSection(width, 1, 24);
    const RECT rect{0, 0, width, 1};
    EXPECT_TRUE(ResampleDib(source, window, *target, rect, rect, filter));
    std::vector<int> out;
    for (int x = 0; x < width; ++x)
        out.push_back(GetRValue(PixelOf(*target, x, 0)));
    return out;
}

struct CResampleCase {
    const char* pszName;
    std::vector<int> arrSource;
    // Left, top, width and height in source pixels, fractions allowed: {0.5, 0, 2, 1} starts in
    // the middle of the first pixel and is two pixels wide.
    CSourceWindow window;
    int nWidth;
    EResampleFilter eFilter;
    std::vector<int> arrExpected;
};

class ResampleRow : public testing::TestWithParam<CResampleCase> {};

TEST_P(ResampleRow, GivesTheExpectedValues) {
    const CResampleCase& c = GetParam();
    std::unique_ptr<CDibSection> source =
        MakePicture(static_cast<int>(c.arrSource.size()), 1, [&](int x, int) {
            const int v = c.arrSource[static_cast<std::size_t>(x)];
            return RGB(v, v, v);
        });
    EXPECT_EQ(Resample(*source, c.window, c.nWidth, c.eFilter), c.arrExpected);
}

const auto kSmooth = EResampleFilter::Smooth;
const auto kNearest = EResampleFilter::Nearest;

// Smooth weighs each source pixel by the area it covers. In UnevenAreas a target pixel spans 5 / 2
// = 2.5 source pixels: (0 + 30 + 60 * 0.5) / 2.5 = 24 and (60 * 0.5 + 90 + 120) / 2.5 = 96.
// HalfAverages gives 127.5, rounded up to 128. Nearest takes the pixel under the target's centre:
// from 4 to 2 the centres lie at 1 and 3, which picks 20 and 40.
INSTANTIATE_TEST_SUITE_P(
    Gdi, ResampleRow,
    testing::Values(
        CResampleCase{"Identity", {0, 50, 100, 255}, {0, 0, 4, 1}, 4, kSmooth, {0, 50, 100, 255}},
        CResampleCase{"HalfAverages", {0, 255, 0, 255}, {0, 0, 4, 1}, 2, kSmooth, {128, 128}},
        CResampleCase{"ThirdAverages", {0, 90, 180}, {0, 0, 3, 1}, 1, kSmooth, {90}},
        CResampleCase{"UnevenAreas", {0, 30, 60, 90, 120}, {0, 0, 5, 1}, 2, kSmooth, {24, 96}},
        CResampleCase{"FractionalWindow", {0, 100, 200}, {0.5, 0, 2, 1}, 1, kSmooth, {100}},
        CResampleCase{"FlatStaysFlat", {77}, {0, 0, 1, 1}, 5, kSmooth, {77, 77, 77, 77, 77}},
        CResampleCase{"NearestPicks", {10, 20, 30, 40}, {0, 0, 4, 1}, 2, kNearest, {20, 40}},
        CResampleCase{"NearestRepeats", {10, 20}, {0, 0, 2, 1}, 4, kNearest, {10, 10, 20, 20}}),
    [](const testing::TestParamInfo<CResampleCase>& info) {
        // The name becomes part of the test's name, where GoogleTest accepts only letters, digits
        // and underscores, and it must be unique in the suite.
        return std::string(info.param.pszName);
    });

TEST(Resample, EveryPaletteDepthCopiesExactly) {
    for (int bits : {1, 4, 8}) {
        std::unique_ptr<CDibSection> source = CreateDibSection(3, 2, bits);
        // RGBQUAD stores blue first, so {10, 20, 30, 0} is the colour RGB(30, 20, 10) expected
        // below.
        source->palette = {RGBQUAD{10, 20, 30, 0}, RGBQUAD{40, 50, 60, 0}};
        // Index 1 at (1, 0) and (2, 1); everything else index 0.
        const int perByte = 8 / bits;
        // The leftmost pixel sits in the highest bits of a byte. At 1 bit, x = 1 falls in byte 0
        // with shift (8 - 1 - 1) * 1 = 6. At 4 bits it is the low half of byte 0, shift 0; at 8
        // bits it has byte 1 to itself. OR-ing the index in relies on the bits being zero before.
        source->Row(0)[1 / perByte] |=
            static_cast<std::uint8_t>(1 << ((perByte - 1 - 1 % perByte) * bits));
        // The same sum for x = 2: at 4 bits that is byte 1 with shift (2 - 1 - 0) * 4 = 4, the
        // high half.
        source->Row(1)[2 / perByte] |=
            static_cast<std::uint8_t>(1 << ((perByte - 1 - 2 % perByte) * bits));
        std::unique_ptr<CDibSection> target = CreateDibSection(3, 2, 32);
        const RECT rect{0, 0, 3, 2};
        ASSERT_TRUE(ResampleDib(*source, {0, 0, 3, 2}, *target, rect, rect, kSmooth)) << bits;
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) {
                const bool one = (x == 1 && y == 0) || (x == 2 && y == 1);
                EXPECT_EQ(PixelOf(*target, x, y), one ? RGB(60, 50, 40) : RGB(30, 20, 10))
                    << bits << ": " << x << "," << y;
            }
    }
}

TEST(Resample, LargeShrinkMatchesTheBlockAverages) {
    // Big enough to be split across threads; every 2 x 2 block must average exactly.
    const int width = 2048, height = 1024;
    // The pattern changes in both directions, so a row or column shifted where the work is divided
    // would show up in the averages.
    auto value = [](int x, int y) { return (x * 7 + y * 13) % 256; };
    std::unique_ptr<CDibSection> source = MakePicture(
        width, height, [&](int x, int y) { return RGB(value(x, y), 255 - value(x, y), 0); });
    std::unique_ptr<CDibSection> target = CreateDibSection(width / 2, height / 2, 24);
    const RECT rect{0, 0, width / 2, height / 2};
    ASSERT_TRUE(
        ResampleDib(*source, {0, 0, width * 1.0, height * 1.0}, *target, rect, rect, kSmooth));
    for (int y = 0; y < height / 2; ++y)
        for (int x = 0; x < width / 2; ++x) {
            const int sum = value(2 * x, 2 * y) + value(2 * x + 1, 2 * y) +
                            value(2 * x, 2 * y + 1) + value(2 * x + 1, 2 * y + 1);
            const int red = GetRValue(PixelOf(*target, x, y));
            // Rounding to a whole number is off by at most 0.5, which is 2 after multiplying by 4.
            // The first block sums to 0 + 7 + 13 + 20 = 40 and gives 10 exactly; a sum of 42 means
            // 10.5, and both 10 and 11 pass. The ASSERT stops at the first bad pixel instead of
            // reporting up to 524288 of them.
            ASSERT_LE(std::abs(red * 4 - sum), 2) << x << "," << y;
        }
}

TEST(Resample, RefusesWhatItCannotDraw) {
    std::unique_ptr<CDibSection> source = Row({1, 2});
    std::unique_ptr<CDibSection> palette = CreateDibSection(2, 1, 8);
    const RECT rect{0, 0, 2, 1}, empty{0, 0, 0, 1}, away{50, 50, 60, 60};
    // Three refusals: a target with a palette, a source window of no width and an empty rectangle.
    EXPECT_FALSE(ResampleDib(*source, {0, 0, 2, 1}, *palette, rect, rect, kSmooth));
    EXPECT_FALSE(ResampleDib(*source, {0, 0, 0, 1}, *source, rect, rect, kSmooth));
    EXPECT_FALSE(ResampleDib(*source, {0, 0, 2, 1}, *source, empty, rect, kSmooth));
    std::unique_ptr<CDibSection> target = Row({9, 9});
    // The rectangle lies wholly outside the 2 x 1 target. Having nothing to draw is a success,
    // unlike the empty rectangle above, and the 9 must still be there afterwards.
    EXPECT_TRUE(ResampleDib(*source, {0, 0, 2, 1}, *target, away, away, kSmooth)); // all clipped
    EXPECT_EQ(GetRValue(PixelOf(*target, 0, 0)), 9);
}
} // namespace
