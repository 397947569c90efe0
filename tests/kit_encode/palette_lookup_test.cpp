// SPDX-License-Identifier: GPL-3.0-or-later
#include "rastella/kit/encode/palette_lookup.h"

#include <gtest/gtest.h>
#include <random>

namespace {

// Checks CPaletteLookup against a brute-force search over random palettes and colours.
// SquaredDistance is the measure for both sides, so the test accepts another entry at the same
// distance.
int SquaredDistance(const CPaletteLookup::CColor& c, int r, int g, int b) {
    return (c.r - r) * (c.r - r) + (c.g - g) * (c.g - g) + (c.b - b) * (c.b - b);
}

TEST(PaletteLookup, FindsTheNearestColourExactly) {
    // A fixed seed repeats the same sequence, so a failure can be reproduced.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> channel(0, 255);
    for (int size : {1, 2, 16, 256}) {
        std::vector<CPaletteLookup::CColor> palette;
        for (int i = 0; i < size; ++i) // clustered, as a photo's palette is, plus the extremes
            palette.push_back(
                i % 3 ? CPaletteLookup::CColor{channel(random) / 4 + 100, channel(random) / 4 + 100,
                                               channel(random) / 4 + 100}
                      : CPaletteLookup::CColor{channel(random), channel(random), channel(random)});
        CPaletteLookup lookup(palette);
        for (int n = 0; n < 20000; ++n) {
            const int r = channel(random), g = channel(random), b = channel(random);
            // The plain scan over the palette gives the smallest possible distance.
            int best = SquaredDistance(palette[0], r, g, b);
            for (const auto& c : palette)
                best = std::min(best, SquaredDistance(c, r, g, b));
            ASSERT_EQ(SquaredDistance(lookup.Color(lookup.Nearest(r, g, b)), r, g, b), best)
                << size << " colours, " << r << " " << g << " " << b;
            // The cube's answer is the exact answer for the cube's centre.
            const int cr = r / 4 * 4 + 2, cg = g / 4 * 4 + 2, cb = b / 4 * 4 + 2;
            // Cubes are four levels wide: red 203 falls in 200 to 203, with 202 as its centre.
            // Indices are compared here, so both methods must settle ties alike.
            ASSERT_EQ(lookup.NearestOfCube(r, g, b), lookup.Nearest(cr, cg, cb));
        }
    }
}

} // namespace
