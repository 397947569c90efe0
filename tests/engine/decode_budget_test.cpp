// SPDX-License-Identifier: GPL-3.0-or-later
// The memory budget of a conversion: what a picture is estimated to hold, and which pictures
// may be converted side by side.
#include "engine/decode_budget.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;

struct CCostCase {
    const char* m_pszName;
    int m_nWidth, m_nHeight;
    ESourceFormat m_eFormat;
    CDrawTarget m_full, m_thumbnail;
    std::uint64_t m_nExpected;
};

} // namespace

TEST(DecodeBudget, EstimatesWhatAPictureHoldsFromItsHeader) {
    const CCostCase cases[] = {
        // 6000 x 4000 to 800 x 533: the 1/4 decode (1500 x 1000), the canvas and the decoder.
        {"jpeg drawn small",
         6000,
         4000,
         ESourceFormat::kJpeg,
         {800, 533},
         {100, 66},
         1500 * 1000 * 4 + 800 * 533 * 4 + 6000ull * 4000 * 3},
        // No reduction in any other format: the whole picture and the canvas.
        {"png drawn small",
         6000,
         4000,
         ESourceFormat::kOther,
         {800, 533},
         {100, 66},
         6000ull * 4000 * 4 + 800 * 533 * 4},
        // The copy keeps its size: the whole picture, whatever the format.
        {"png kept whole",
         17000,
         17000,
         ESourceFormat::kOther,
         {},
         {100, 100},
         17000ull * 17000 * 4 + 100 * 100 * 4},
        {"jpeg kept whole",
         6000,
         4000,
         ESourceFormat::kJpeg,
         {},
         {100, 66},
         6000ull * 4000 * 4 + 6000ull * 4000 * 3},
        // A small picture enlarged to a large box: the canvas counts.
        {"enlarged",
         10,
         10,
         ESourceFormat::kOther,
         {},
         {8000, 8000},
         10 * 10 * 4 + 8000ull * 8000 * 4},
        // The decoder's own memory of a JPEG stops at its cap.
        {"huge jpeg",
         60000,
         60000,
         ESourceFormat::kJpeg,
         {800, 800},
         {100, 100},
         7500ull * 7500 * 4 + 800 * 800 * 4 + 512 * kMiB},
        // A WebP holds a 4-byte decode beside its 3-byte picture: two 11000 x 11000 animation
        // canvases never fit the budget together.
        {"webp canvas",
         11000,
         11000,
         ESourceFormat::kWebp,
         {800, 800},
         {100, 100},
         11000ull * 11000 * 7 + 800 * 800 * 4},
        {"no size", 0, 0, ESourceFormat::kOther, {800, 600}, {100, 100}, 0},
    };
    for (const CCostCase& c : cases) {
        SCOPED_TRACE(c.m_pszName);
        EXPECT_EQ(PictureCost(c.m_nWidth, c.m_nHeight, c.m_eFormat, c.m_full, c.m_thumbnail),
                  c.m_nExpected);
    }
}

// Two animations with an 11000 x 11000 canvas hold 2.5 GB when converted side by side.
TEST(DecodeBudget, TwoLargeWebpCanvasesAreNotConvertedSideBySide) {
    const std::uint64_t cost =
        PictureCost(11000, 11000, ESourceFormat::kWebp, {800, 800}, {100, 100});
    CDecodeBudget budget(kDecodeBudgetBytes);
    EXPECT_TRUE(budget.TryTake(0, cost));
    EXPECT_FALSE(budget.TryTake(1, cost));
}

TEST(DecodeBudget, PicturesShareTheBudgetInTheirOrder) {
    CDecodeBudget budget(100);
    EXPECT_FALSE(budget.TryTake(1, 10)) << "turn 1 before turn 0";
    EXPECT_TRUE(budget.TryTake(0, 60));
    EXPECT_FALSE(budget.TryTake(1, 50)) << "60 + 50 is over the budget";
    EXPECT_FALSE(budget.TryTake(2, 10)) << "turn 2 while turn 1 waits";
    budget.Give(60);
    EXPECT_TRUE(budget.TryTake(1, 50));
    EXPECT_TRUE(budget.TryTake(2, 0)) << "a picture that holds nothing only passes its turn";
    EXPECT_TRUE(budget.TryTake(3, 50));
    EXPECT_FALSE(budget.TryTake(4, 500)) << "a picture over the budget waits for the others";
    budget.Give(50);
    budget.Give(50);
    EXPECT_TRUE(budget.TryTake(4, 500)) << "and then runs alone";
    EXPECT_FALSE(budget.TryTake(5, 1));
    EXPECT_TRUE(budget.TryTake(5, 0));
    budget.Give(500);
    EXPECT_TRUE(budget.TryTake(6, 100));
}

TEST(DecodeBudget, AWaitingPictureGoesOnWhenMemoryIsGivenBack) {
    CDecodeBudget budget(100);
    budget.Take(0, 80);
    std::atomic<bool> taken{false};
    std::thread later([&] {
        budget.Take(1, 80);
        taken = true;
        budget.Give(80);
    });
    budget.Give(80);
    later.join();
    EXPECT_TRUE(taken);
    EXPECT_TRUE(budget.TryTake(2, 100));
}
