// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/comments_file.h"

#include "tests/engine/engine_fixture.h"

#include <filesystem>
#include <sys/stat.h>

// Saves caption and tooltip maps to a text file, loads them back and compares both the bytes and
// the maps. SaveComments merges the two maps by key into records of key, caption and tooltip;
// LoadComments splits such records and adds them to the maps it is handed. Later tests feed it
// files written by hand with other line ends, cut records and very long lines, and check that a
// refused file leaves the maps alone.
TEST(CommentsFile, RoundTrip) {
    CScratchFolder temp;
    std::string path = temp.Path("_comments.txt");
    CCaptionMap descriptions = {{"/p/a.jpg", "first\r\nsecond \"quoted\""}, {"/p/b.jpg", ""}};
    // The last key has a tooltip but no caption: a record is written for a key found in either
    // map, with an empty line for the missing text.
    CCaptionMap tooltips = {
        {"/p/a.jpg", "tip \"as is\""}, {"/p/b.jpg", "b tip"}, {"/p/only-tip.jpg", "t"}};
    ASSERT_TRUE(SaveComments(path, descriptions, tooltips));

    // Three CR LF lines per record; line breaks as bytes 16 and 17; quotes of captions only.
    std::string expected = "/p/a.jpg\r\nfirst\x10\x11second &quot;quoted&quot;\r\ntip \"as is\"\r\n"
                           "/p/b.jpg\r\n\r\nb tip\r\n"
                           "/p/only-tip.jpg\r\n\r\nt\r\n";
    EXPECT_EQ(ReadText(path), expected);

    CCaptionMap readDescriptions = {{"/p/kept.jpg", "kept"}}, readTooltips;
    ASSERT_EQ(LoadComments(path, readDescriptions, readTooltips), ECommentsLoad::kLoaded);
    EXPECT_EQ(readDescriptions["/p/a.jpg"], "first\r\nsecond &quot;quoted&quot;");
    EXPECT_EQ(readTooltips["/p/a.jpg"], "tip \"as is\"");
    EXPECT_EQ(readTooltips["/p/only-tip.jpg"], "t");
    EXPECT_EQ(readDescriptions["/p/kept.jpg"], "kept") << "loading adds to the maps";

    // Saved again, the decoded text is written unchanged from then on.
    ASSERT_TRUE(SaveComments(path, readDescriptions, readTooltips));
    CCaptionMap again, againTips;
    LoadComments(path, again, againTips);
    // The & of &quot; must not be escaped again by the second save, or the caption would grow with
    // each load and save.
    EXPECT_EQ(again["/p/a.jpg"], "first\r\nsecond &quot;quoted&quot;");
}

TEST(CommentsFile, ReadsWhatOtherWritersLeave) {
    CScratchFolder temp;
    std::string path = temp.Path("_comments.txt");
    std::string longCaption(5000, 'c');
    // LF-only line ends, a caption longer than any fixed line buffer, and a last record cut
    // short: every record still reads as three lines.
    WriteText(path, "/p/a.jpg\n" + longCaption + "\ntip a\n/p/b.jpg\nonly a caption");
    CCaptionMap descriptions, tooltips;
    ASSERT_EQ(LoadComments(path, descriptions, tooltips), ECommentsLoad::kLoaded);
    EXPECT_EQ(descriptions["/p/a.jpg"], longCaption);
    EXPECT_EQ(tooltips["/p/a.jpg"], "tip a");
    EXPECT_EQ(descriptions["/p/b.jpg"], "only a caption");
    EXPECT_EQ(tooltips["/p/b.jpg"], "");
}

TEST(CommentsFile, KeyWithALineBreakKeepsTheRecordsApart) {
    CScratchFolder temp;
    std::string path = temp.Path("_comments.txt");
    CCaptionMap descriptions = {{"/p/odd\nname.jpg", "odd"}, {"/p/z.jpg", "z"}}, tooltips;
    ASSERT_TRUE(SaveComments(path, descriptions, tooltips));
    CCaptionMap readDescriptions, readTooltips;
    LoadComments(path, readDescriptions, readTooltips);
    // A raw line break in the key would make four lines of the record and shift the one for z.jpg,
    // so equal maps show that it was encoded and restored. Tooltips are not compared, because
    // loading stores an empty one for a key without a tooltip.
    EXPECT_EQ(readDescriptions, descriptions);
}

TEST(CommentsFile, MissingOrUnwritableFile) {
    CScratchFolder temp;
    CCaptionMap descriptions = {{"k", "v"}}, tooltips;
    EXPECT_EQ(LoadComments(temp.Path("none.txt"), descriptions, tooltips),
              ECommentsLoad::kUnreadable);
    EXPECT_EQ(descriptions.size(), 1u) << "the maps stay as they were";
    // The parent folder does not exist; saving reports failure instead of creating it.
    EXPECT_FALSE(SaveComments(temp.Path("no/folder/_comments.txt"), descriptions, tooltips));
}

TEST(CommentsFile, AcceptsCrLfAndCrLineEnds) {
    struct CCase {
        const char* m_szEnds;
        std::string m_strText;
    };
    // Two records, the second with an empty caption, so that a line end read as two (or two
    // read as one) shifts the records.
    auto records = [](const std::string& a, const std::string& b, const std::string& c) {
        // The second record puts a and b side by side around its empty caption. With LF and CR,
        // "/p/b.jpg\n\rtip b" still holds two line ends, but a CR for a followed by an LF for b
        // would read as a single CR LF and lose the caption line, so a new case must avoid that
        // pair.
        return "/p/a.jpg" + a + "cap\x10\x11two" + b + "tip" + c + "/p/b.jpg" + a + b + "tip b" + c;
    };
    const CCase cases[] = {
        {"CR LF", records("\r\n", "\r\n", "\r\n")},
        {"LF", records("\n", "\n", "\n")},
        {"CR", records("\r", "\r", "\r")},
        {"mixed", records("\n", "\r", "\r\n")},
        {"mixed, CR at the end", records("\r\n", "\n", "\r")},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.m_szEnds);
        CScratchFolder temp;
        WriteText(temp.Path("_comments.txt"), c.m_strText);
        CCaptionMap descriptions, tooltips;
        ASSERT_EQ(LoadComments(temp.Path("_comments.txt"), descriptions, tooltips),
                  ECommentsLoad::kLoaded);
        // The extra parentheses keep the macro from splitting its arguments at the commas inside
        // the braces.
        EXPECT_EQ(descriptions, (CCaptionMap{{"/p/a.jpg", "cap\r\ntwo"}, {"/p/b.jpg", ""}}));
        EXPECT_EQ(tooltips, (CCaptionMap{{"/p/a.jpg", "tip"}, {"/p/b.jpg", "tip b"}}));
    }
}

TEST(CommentsFile, AFifoOrLinkOfThatNameIsNeverWaitedOnOrWrittenThrough) {
    CScratchFolder temp;
    const std::string fifo = temp.Path("fifo/_comments.txt");
    std::filesystem::create_directories(temp.Path("fifo"));
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    CCaptionMap descriptions = {{"k", "v"}}, tooltips;
    EXPECT_EQ(LoadComments(fifo, descriptions, tooltips), ECommentsLoad::kUnreadable)
        << "no writer, and no wait for one";
    EXPECT_EQ(descriptions.size(), 1u);
    // Opening a FIFO for writing normally waits for a reader, so saving has to put a new file in
    // its place. symlink_status does not follow links, so the next check holds only for a regular
    // file at the path itself.
    EXPECT_TRUE(SaveComments(fifo, descriptions, tooltips));
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(fifo)));

    const std::string link = temp.Path("link/_comments.txt");
    WriteText(temp.Path("elsewhere"), "untouched");
    std::filesystem::create_directories(temp.Path("link"));
    std::filesystem::create_symlink(temp.Path("elsewhere"), link);
    EXPECT_TRUE(SaveComments(link, descriptions, tooltips));
    EXPECT_EQ(ReadText(temp.Path("elsewhere")), "untouched");
    // Together with the untouched target, this shows that the link was replaced by a file of its
    // own.
    EXPECT_EQ(ReadText(link), "k\r\nv\r\n\r\n");
}

// Files are read a block at a time: a line end split between two blocks, and lines longer than
// a block, read as in one piece.
TEST(CommentsFile, LinesAcrossReadBlocksReadWhole) {
    for (std::size_t crAt : {std::size_t{65535}, std::size_t{65536}, std::size_t{200000}}) {
        SCOPED_TRACE(crAt);
        CScratchFolder temp;
        const std::string key = "/p/a.jpg";
        // The key takes 8 bytes and its CR LF 2, so a caption of crAt - 10 bytes puts its CR at
        // offset crAt. At 65535 the CR is the last byte of the first 64 KiB and the LF starts the
        // next; at 65536 both follow the boundary; at 200000 the caption runs past several
        // boundaries.
        const std::string caption(crAt - key.size() - 2, 'c');
        WriteText(temp.Path("_comments.txt"), key + "\r\n" + caption + "\r\ntip\r\n/p/b.jpg\r\n");
        CCaptionMap descriptions, tooltips;
        ASSERT_EQ(LoadComments(temp.Path("_comments.txt"), descriptions, tooltips),
                  ECommentsLoad::kLoaded);
        // The file ends right after the second key, and that key is still stored, with both texts
        // empty.
        EXPECT_EQ(descriptions, (CCaptionMap{{"/p/a.jpg", caption}, {"/p/b.jpg", ""}}));
        EXPECT_EQ(tooltips, (CCaptionMap{{"/p/a.jpg", "tip"}, {"/p/b.jpg", ""}}));
    }
}

// A file beyond the limit (a sparse one costs no disk) is not read at all.
TEST(CommentsFile, AHugeFileIsRefusedUnread) {
    CScratchFolder temp;
    const std::string path = temp.Path("_comments.txt");
    WriteText(path, "/p/a.jpg\r\ncap\r\ntip\r\n");
    // Growing the file keeps the complete record at its start, so unchanged maps show that not
    // even readable records are taken from a file one byte over the limit.
    std::filesystem::resize_file(path, kMaxCommentsFileBytes + 1);
    CCaptionMap descriptions = {{"k", "v"}}, tooltips;
    EXPECT_EQ(LoadComments(path, descriptions, tooltips), ECommentsLoad::kTooLarge);
    EXPECT_EQ(descriptions, (CCaptionMap{{"k", "v"}}));
    EXPECT_TRUE(tooltips.empty());
}
