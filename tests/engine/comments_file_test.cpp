// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/comments_file.h"

#include "tests/engine/engine_fixture.h"

TEST(CommentsFile, RoundTrip) {
    CTempFolder temp;
    std::string path = temp.Path("_comments.txt");
    CCaptionMap descriptions = {{"/p/a.jpg", "first\r\nsecond \"quoted\""}, {"/p/b.jpg", ""}};
    CCaptionMap tooltips = {
        {"/p/a.jpg", "tip \"as is\""}, {"/p/b.jpg", "b tip"}, {"/p/only-tip.jpg", "t"}};
    ASSERT_TRUE(SaveComments(path, descriptions, tooltips));

    // Three CR LF lines per record; line breaks as bytes 16 and 17; quotes of captions only.
    std::string expected = "/p/a.jpg\r\nfirst\x10\x11second &quot;quoted&quot;\r\ntip \"as is\"\r\n"
                           "/p/b.jpg\r\n\r\nb tip\r\n"
                           "/p/only-tip.jpg\r\n\r\nt\r\n";
    EXPECT_EQ(ReadText(path), expected);

    CCaptionMap readDescriptions = {{"/p/kept.jpg", "kept"}}, readTooltips;
    ASSERT_TRUE(LoadComments(path, readDescriptions, readTooltips));
    EXPECT_EQ(readDescriptions["/p/a.jpg"], "first\r\nsecond &quot;quoted&quot;");
    EXPECT_EQ(readTooltips["/p/a.jpg"], "tip \"as is\"");
    EXPECT_EQ(readTooltips["/p/only-tip.jpg"], "t");
    EXPECT_EQ(readDescriptions["/p/kept.jpg"], "kept") << "loading adds to the maps";

    // Saved again, the decoded text is written unchanged from then on.
    ASSERT_TRUE(SaveComments(path, readDescriptions, readTooltips));
    CCaptionMap again, againTips;
    LoadComments(path, again, againTips);
    EXPECT_EQ(again["/p/a.jpg"], "first\r\nsecond &quot;quoted&quot;");
}

TEST(CommentsFile, ReadsWhatOtherWritersLeave) {
    CTempFolder temp;
    std::string path = temp.Path("_comments.txt");
    std::string longCaption(5000, 'c');
    // LF-only line ends, a caption longer than any fixed line buffer, and a last record cut
    // short: every record still reads as three lines.
    WriteText(path, "/p/a.jpg\n" + longCaption + "\ntip a\n/p/b.jpg\nonly a caption");
    CCaptionMap descriptions, tooltips;
    ASSERT_TRUE(LoadComments(path, descriptions, tooltips));
    EXPECT_EQ(descriptions["/p/a.jpg"], longCaption);
    EXPECT_EQ(tooltips["/p/a.jpg"], "tip a");
    EXPECT_EQ(descriptions["/p/b.jpg"], "only a caption");
    EXPECT_EQ(tooltips["/p/b.jpg"], "");
}

TEST(CommentsFile, KeyWithALineBreakKeepsTheRecordsApart) {
    CTempFolder temp;
    std::string path = temp.Path("_comments.txt");
    CCaptionMap descriptions = {{"/p/odd\nname.jpg", "odd"}, {"/p/z.jpg", "z"}}, tooltips;
    ASSERT_TRUE(SaveComments(path, descriptions, tooltips));
    CCaptionMap readDescriptions, readTooltips;
    LoadComments(path, readDescriptions, readTooltips);
    EXPECT_EQ(readDescriptions, descriptions);
}

TEST(CommentsFile, MissingOrUnwritableFile) {
    CTempFolder temp;
    CCaptionMap descriptions = {{"k", "v"}}, tooltips;
    EXPECT_FALSE(LoadComments(temp.Path("none.txt"), descriptions, tooltips));
    EXPECT_EQ(descriptions.size(), 1u) << "the maps stay as they were";
    EXPECT_FALSE(SaveComments(temp.Path("no/folder/_comments.txt"), descriptions, tooltips));
}
