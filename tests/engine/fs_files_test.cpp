// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/fs_files.h"
#include "platform/fs_paths.h"

#include "tests/engine/engine_fixture.h"

// Checks the file and path helpers on real files in a temporary folder made anew for each test.
// Copying must replace the whole target, or leave it untouched when it fails. The old target here
// is longer than the source, so a copy that did not cut it off would leave a tail.
TEST(CopyFileReplace, ReplacesTheTargetAndKeepsTheSource) {
    CTempFolder temp;
    WriteText(temp.Path("a"), "new");
    WriteText(temp.Path("b"), "old and longer");
    EXPECT_TRUE(CopyFileReplace(temp.Path("a"), temp.Path("b")));
    EXPECT_EQ(ReadText(temp.Path("b")), "new");
    EXPECT_EQ(ReadText(temp.Path("a")), "new");
}

TEST(CopyFileReplace, CopyOntoItselfKeepsTheFile) {
    CTempFolder temp;
    WriteText(temp.Path("a"), "content");
    // "./a" is another spelling of the same file; emptying the target before reading would lose
    // the content.
    EXPECT_TRUE(CopyFileReplace(temp.Path("a"), temp.Path("./a")));
    EXPECT_EQ(ReadText(temp.Path("a")), "content");
}

TEST(CopyFileReplace, FailuresLeaveTheTargetAlone) {
    CTempFolder temp;
    WriteText(temp.Path("b"), "keep");
    EXPECT_FALSE(CopyFileReplace(temp.Path("missing"), temp.Path("b")));
    EXPECT_EQ(ReadText(temp.Path("b")), "keep");
    EXPECT_FALSE(CopyFileReplace(temp.Path(), temp.Path("c"))) << "a folder is not copied";
    EXPECT_FALSE(Exists(temp.Path("c")));
    EXPECT_FALSE(CopyFileReplace(temp.Path("b"), temp.Path("no/such/folder/b")));
}

TEST(WholeFiles, WriteReadAndFail) {
    CTempFolder temp;
    // The parts are written one after another, and an empty part adds nothing.
    EXPECT_TRUE(WriteWholeFile(temp.Path("p"), {"head", "", "tail"}));
    std::string text;
    EXPECT_TRUE(ReadWholeFile(temp.Path("p"), text));
    EXPECT_EQ(text, "headtail");
    EXPECT_TRUE(WriteWholeFile(temp.Path("p"), {"x"})) << "an existing file is emptied first";
    EXPECT_EQ(ReadText(temp.Path("p")), "x");
    EXPECT_FALSE(WriteWholeFile(temp.Path("none/p"), {"x"}));
    EXPECT_FALSE(ReadWholeFile(temp.Path("none/p"), text));
    // The text still held "headtail" from the earlier read, so a failed read has to clear it.
    EXPECT_TRUE(text.empty());
}

TEST(Paths, PartsAndQuestions) {
    EXPECT_EQ(JoinPath("/a", "b"), "/a/b");
    EXPECT_EQ(JoinPath("/a/", "b"), "/a/b");
    EXPECT_EQ(JoinPath("", "b"), "b");
    EXPECT_EQ(FileNamePart("/a/b.jpg"), "b.jpg");
    EXPECT_EQ(FileNamePart("b.jpg"), "b.jpg");
    EXPECT_EQ(FolderPart("/a/b.jpg"), "/a");
    EXPECT_EQ(FolderPart("b.jpg"), "");

    CTempFolder temp;
    WriteText(temp.Path("f"), "12345");
    EXPECT_TRUE(PathExists(temp.Path("f")));
    EXPECT_TRUE(PathExists(temp.Path()));
    EXPECT_FALSE(PathExists(temp.Path("g")));
    EXPECT_EQ(FileLength(temp.Path("f")), 5u);
    // A missing file and a folder both give 0, so a length of 0 does not tell whether a file
    // exists.
    EXPECT_EQ(FileLength(temp.Path("g")), 0u);
    EXPECT_EQ(FileLength(temp.Path()), 0u);
    EXPECT_FALSE(ProgramFolder().empty());
}
