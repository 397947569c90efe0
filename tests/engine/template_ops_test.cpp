// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/template_ops.h"

#include <gtest/gtest.h>

// Exercises the template text helpers on small buffers: finding a placeholder, replacing by range
// or first match, and reading a number out of its tag. The buffer is changed in place, so within a
// test each expected text builds on the one before.
TEST(TemplateOps, FindTag) {
    CPageBuffer text("abc TAG def TAG");
    EXPECT_EQ(FindTag(text, "TAG", 0), 4);
    EXPECT_EQ(FindTag(text, "TAG", 5), 12);
    EXPECT_EQ(FindTag(text, "TAG", 13), -1);
    EXPECT_EQ(FindTag(text, "TAG", 100), -1) << "a start beyond the text finds nothing";
    EXPECT_EQ(FindTag(text, "tag", 0), -1) << "placeholders are matched with their case";
}

TEST(TemplateOps, ReplaceRangeAndFirst) {
    CPageBuffer text("one TWO three TWO");
    ReplaceRange(text, 0, 3, "1");
    EXPECT_EQ(text.Str(), "1 TWO three TWO");
    ReplaceFirst(text, "TWO", "2");
    EXPECT_EQ(text.Str(), "1 2 three TWO");
    ReplaceFirst(text, "TWO", {});
    EXPECT_EQ(text.Str(), "1 2 three ");
    ReplaceFirst(text, "TWO", "x");
    EXPECT_EQ(text.Str(), "1 2 three ") << "nothing to replace";
}

// A closed tag is cut from the text and its number returned: no digits give 0, and a number too
// large stops at 2147483647. Without a closed tag the result is -1 and the text stays. In the last
// row the ">" before the tag is passed over and the first one after it closes the tag, leaving ">
// >".
TEST(TemplateOps, ParseImagesPerIndex) {
    struct {
        const char* text;
        int number;
        const char* left;
    } cases[] = {
        {"a<IMAGESPERINDEX:12>b", 12, "ab"},
        {"<IMAGESPERINDEX:  7 >", 7, ""},
        {"<IMAGESPERINDEX:x>", 0, ""},
        {"<IMAGESPERINDEX:>", 0, ""},
        {"<IMAGESPERINDEX:-3>", -3, ""},
        {"<IMAGESPERINDEX:99999999999>", 2147483647, ""},
        {"<IMAGESPERINDEX:12", -1, "<IMAGESPERINDEX:12"},
        {"no tag > here", -1, "no tag > here"},
        {"> <IMAGESPERINDEX:4>>", 4, "> >"},
    };
    for (const auto& c : cases) {
        CPageBuffer text(c.text);
        EXPECT_EQ(ParseImagesPerIndex(text), c.number) << c.text;
        EXPECT_EQ(text.Str(), c.left) << c.text;
    }
}
