// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/page_buffer.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// The plain string every answer of CPageBuffer must agree with.
std::size_t NaiveFind(const std::string& text, const std::string& placeholder, std::size_t start) {
    return start > text.size() ? std::string::npos : text.find(placeholder, start);
}

std::string RandomText(std::mt19937& random, std::size_t maxLength) {
    // A small alphabet makes placeholders occur often, overlap, and form across edit boundaries.
    static constexpr char kLetters[] = "ABCx";
    std::size_t length = std::uniform_int_distribution<std::size_t>(0, maxLength)(random);
    std::string text;
    for (std::size_t i = 0; i < length; ++i)
        text += kLetters[std::uniform_int_distribution<int>(0, 3)(random)];
    return text;
}

} // namespace

// Random edits and searches, compared with the same operations on a plain string. Texts
// inserted by the edits hold the placeholders too, as a caption holding one would.
TEST(PageBuffer, AgreesWithAPlainStringUnderRandomEdits) {
    const std::vector<std::string> placeholders = {"A", "AB", "ABA", "BCA", "CCC", "xAx", "ABCABC"};
    for (unsigned seed = 1; seed <= 60; ++seed) {
        std::mt19937 random(seed);
        std::string expected = RandomText(random, 200);
        CPageBuffer text(expected);
        for (int step = 0; step < 400; ++step) {
            int action = std::uniform_int_distribution<int>(0, 9)(random);
            const std::string& placeholder =
                placeholders[std::uniform_int_distribution<std::size_t>(0, placeholders.size() -
                                                                               1)(random)];
            if (action < 4) {
                // Mostly searches from the start, as the layouts do.
                std::size_t start =
                    action == 0
                        ? std::uniform_int_distribution<std::size_t>(0, expected.size() + 2)(random)
                        : 0;
                ASSERT_EQ(text.Find(placeholder, start), NaiveFind(expected, placeholder, start))
                    << "seed " << seed << " step " << step << " placeholder " << placeholder;
            } else if (action < 8) {
                // Replace the first occurrence, or an arbitrary range.
                std::string inserted = RandomText(random, action == 7 ? 40 : 6);
                std::size_t start, end;
                std::size_t first = expected.find(placeholder);
                if (action < 6 && first != std::string::npos) {
                    start = first;
                    end = first + placeholder.size();
                } else {
                    start = std::uniform_int_distribution<std::size_t>(0, expected.size())(random);
                    end =
                        std::uniform_int_distribution<std::size_t>(start, expected.size())(random);
                }
                expected.replace(start, end - start, inserted);
                text.Replace(start, end, inserted);
            } else if (action == 8) {
                CPageBuffer copy = text; // pages are copies of a template: the copy goes on
                text = copy;
            } else {
                ASSERT_EQ(text.Str(), expected) << "seed " << seed << " step " << step;
                ASSERT_EQ(text.Length(), expected.size());
            }
        }
        ASSERT_EQ(std::string(text.Head()) + std::string(text.Tail()), expected);
    }
}

TEST(PageBuffer, FindsAPlaceholderThatAnEditInserted) {
    CPageBuffer text("x TOOLTIP y THUMBNAIL");
    ASSERT_EQ(text.Find("THUMBNAIL"), 12u);
    text.Replace(2, 9, "THUMBNAIL"); // a tooltip holding the placeholder
    EXPECT_EQ(text.Find("THUMBNAIL"), 2u);
    EXPECT_EQ(text.Str(), "x THUMBNAIL y THUMBNAIL");
}

TEST(PageBuffer, SubstrAndGrowthAcrossTheGap) {
    CPageBuffer text("0123456789");
    text.Replace(5, 5, std::string(10000, '-'));
    text.Replace(2, 3, "");
    EXPECT_EQ(text.Substr(0, 6), "0134--");
    EXPECT_EQ(text.Substr(10003, 20000), "-56789");
    EXPECT_EQ(text.Find("-5"), 10003u);
    EXPECT_EQ(text.Find("9", 20000), CPageBuffer::npos);
    EXPECT_EQ(text.Length(), 10009u);
}
