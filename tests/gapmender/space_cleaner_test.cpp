// SPDX-License-Identifier: GPL-3.0-or-later
// The cleaner on real folders: which files are renamed, how often, and what is counted.
#include "gapmender/space_cleaner.h"
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Runs CleanFolder on scratch folders and compares the names left on disk, the final status and
// the reports passed to the callback. A table drives one parameterised test, whose files hold
// their own name as content so that a swap or an overwrite shows. The separate tests after it look
// at the sequence of reports, a file renamed only part of the way, a folder that does not exist
// and a callback that asks to stop. SplitExtensions is tested directly at the end.
const char* const kDefaultList = ".gif;.jpg;.jpeg;.bmp;";

struct CCleanCase {
    const char* m_szName;
    std::vector<std::string> m_arrFolders; // made first
    std::vector<std::string> m_arrFiles;
    const char* m_szExtensions;
    std::vector<std::string> m_arrExpected; // names afterwards, sorted by bytes
    // Counts blanks replaced, not files renamed: "here is the photo.jpg" alone gives 3.
    int m_nReplacements;
    // Counts the files met, whether or not their ending matches; subfolders do not count.
    int m_nFiles;
    std::vector<std::string> m_arrLeftAlone = {}; // kept because the new name was taken
};

// Some rows depend on the order in which files are handled. In RefusedFirstBlankLeavesTheRest "a b
// c.jpg" comes first and is refused, because "a_b c.jpg" still exists; only then does that one
// become "a_b_c.jpg". The other way round, the first file would have found its new name free.
// SecondMatchingItemTriesAgain has two items that fit the same file, which must still be listed
// once.
const CCleanCase g_arrCleanCases[] = {
    {"ThreeBlanksThreeRenames",
     {},
     {"here is the photo.jpg"},
     kDefaultList,
     {"here_is_the_photo.jpg"},
     3,
     1},
    {"CaseSensitiveSuffix", {}, {"my photo.JPG"}, kDefaultList, {"my photo.JPG"}, 0, 1},
    {"TextAfterLastSemicolonIsNoItem",
     {},
     {"a b.gif", "c d.png"},
     ".gif;.png",
     {"a_b.gif", "c d.png"},
     1,
     2},
    {"NoSemicolonNoItem", {}, {"a b.jpg"}, ".jpg", {"a b.jpg"}, 0, 1},
    {"LoneSemicolonMatchesEveryFile",
     {},
     {"a b.txt", "c d", "e f.jpg"},
     ";",
     {"a_b.txt", "c_d", "e_f.jpg"},
     3,
     3},
    {"EmptyItemInsideTheList", {}, {"a b.txt"}, ".gif;;", {"a_b.txt"}, 1, 1},
    {"ItemWithoutDot", {}, {"a bjpg", "c d.jpg"}, "jpg;", {"a_bjpg", "c_d.jpg"}, 2, 2},
    {"SubfolderNeitherRenamedNorEntered",
     {"old photos"},
     {"old photos/x y.jpg"},
     kDefaultList,
     {"old photos"},
     0,
     0},
    {"ExistingTargetKeepsName",
     {},
     {"a b.jpg", "a_b.jpg"},
     kDefaultList,
     {"a b.jpg", "a_b.jpg"},
     0,
     2,
     {"a b.jpg"}},
    {"RefusedFirstBlankLeavesTheRest",
     {},
     {"a b c.jpg", "a_b c.jpg"},
     kDefaultList,
     {"a b c.jpg", "a_b_c.jpg"},
     1,
     2,
     {"a b c.jpg"}},
    {"SecondMatchingItemTriesAgain",
     {},
     {"a b.jpg", "a_b.jpg"},
     "jpg;.jpg;",
     {"a b.jpg", "a_b.jpg"},
     0,
     2,
     {"a b.jpg"}},
    {"OnlyTheBlankCharacter",
     {},
     {"a\tb.jpg", "c\u00a0d.jpg"},
     kDefaultList,
     {"a\tb.jpg", "c\u00a0d.jpg"},
     0,
     2},
    {"BlanksAtBothEnds", {}, {" a .jpg"}, kDefaultList, {"_a_.jpg"}, 2, 1},
    {"BlankInsideTheItem", {}, {"a b.jpg"}, " b.jpg;", {"a_b.jpg"}, 1, 1},
    {"NoMatchingFiles", {}, {"a b.png", "c d.tif"}, kDefaultList, {"a b.png", "c d.tif"}, 0, 2},
    {"EmptyList", {}, {"a b.jpg"}, "", {"a b.jpg"}, 0, 1},
};

class CleanFolderTest : public testing::TestWithParam<CCleanCase> {};

// Folders are made before files because a file may lie inside one of them.
TEST_P(CleanFolderTest, RenamesAndCounts) {
    const CCleanCase& c = GetParam();
    CScratchFolder dir;
    for (const std::string& folder : c.m_arrFolders)
        dir.MakeFolder(folder);
    for (const std::string& file : c.m_arrFiles)
        dir.Write(file, file);

    std::vector<CCleanStatus> seen;
    // Each status is copied into seen, and returning true lets the run go on to the next file.
    const CCleanStatus end = CleanFolder(dir.Path(), c.m_szExtensions, [&](const CCleanStatus& s) {
        seen.push_back(s);
        return true;
    });

    EXPECT_EQ(dir.Names(), c.m_arrExpected);
    EXPECT_EQ(end.m_nReplacements, c.m_nReplacements);
    EXPECT_EQ(end.m_nFiles, c.m_nFiles);
    EXPECT_EQ(end.m_arrLeftAlone, c.m_arrLeftAlone);
    // Stops here when no report came, as back() on an empty vector is undefined.
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back().m_strFileName, g_strFinished);
    // Every file keeps its own content: nothing was overwritten on the way.
    for (const std::string& name : c.m_arrFiles) {
        // A path with a slash lies in a subfolder, which the cleaner must not enter; the count
        // after this loop covers it.
        if (name.find('/') != std::string::npos)
            continue;
        // Works out where the file should be now. A name still in the expected list was kept,
        // otherwise every blank has become an underscore. A file renamed only part of the way fits
        // neither, so it has a test of its own below.
        std::string now = name;
        if (std::find(c.m_arrExpected.begin(), c.m_arrExpected.end(), name) ==
            c.m_arrExpected.end())
            std::replace(now.begin(), now.end(), ' ', '_');
        EXPECT_EQ(dir.Read(now), name) << now;
    }
    if (!c.m_arrFolders.empty()) {
        // A row with a folder puts exactly one file in it, and it must still be there.
        EXPECT_EQ(dir.Names(c.m_arrFolders.front()).size(), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CleanFolderTest, testing::ValuesIn(g_arrCleanCases),
                         [](const testing::TestParamInfo<CCleanCase>& info) {
                             return std::string(info.param.m_szName);
                         });

TEST(CleanFolderSteps, StatusAfterEveryStep) {
    CScratchFolder dir;
    dir.Write("here is the photo.jpg", "here is the photo.jpg");
    std::vector<CCleanStatus> seen;
    CleanFolder(dir.Path(), kDefaultList, [&](const CCleanStatus& s) {
        seen.push_back(s);
        return true;
    });
    // Three blanks give six reports: one on meeting the file, one for each rename, one when the
    // file is done and one at the end. The replacement count already includes the rename being
    // reported, while the name does not.
    const std::vector<std::tuple<std::string, int, int>> expected = {
        {"here is the photo.jpg", 0, 1}, // met
        {"here is the photo.jpg", 1, 1}, // each rename shows the name it had before
        {"here_is the photo.jpg", 2, 1}, {"here_is_the photo.jpg", 3, 1},
        {"here_is_the_photo.jpg", 3, 1}, // done with the file
        {g_strFinished, 3, 1},
    };
    // The loop below indexes both lists by the same number, so a difference in length has to end
    // the test first.
    ASSERT_EQ(seen.size(), expected.size());
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].m_strFileName, std::get<0>(expected[i])) << i;
        EXPECT_EQ(seen[i].m_nReplacements, std::get<1>(expected[i])) << i;
        EXPECT_EQ(seen[i].m_nFiles, std::get<2>(expected[i])) << i;
    }
}

// A rename refused after others were done leaves the file under the name it reached, and
// that name is the one listed.
TEST(CleanFolderSteps, LaterRefusalListsTheNameReached) {
    CScratchFolder dir;
    // The first blank can be replaced, giving "a_b c.jpg"; the second would give "a_b_c.jpg",
    // which is taken. That leaves one replacement counted, and the two contents tell the files
    // apart.
    dir.Write("a b c.jpg", "first");
    dir.Write("a_b_c.jpg", "second");
    const CCleanStatus end =
        CleanFolder(dir.Path(), kDefaultList, [](const CCleanStatus&) { return true; });
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"a_b c.jpg", "a_b_c.jpg"}));
    EXPECT_EQ(dir.Read("a_b c.jpg"), "first");
    EXPECT_EQ(dir.Read("a_b_c.jpg"), "second");
    EXPECT_EQ(end.m_nReplacements, 1);
    EXPECT_EQ(end.m_arrLeftAlone, std::vector<std::string>{"a_b c.jpg"});
}

TEST(CleanFolderSteps, MissingFolderFinishesWithNothingCounted) {
    CScratchFolder dir;
    // The second folder is the empty path. The list ";" matches any file name, so the zero counts
    // cannot come from a list that fits nothing.
    for (const std::string& folder : {dir.Path("missing"), std::string()}) {
        std::vector<CCleanStatus> seen;
        const CCleanStatus end = CleanFolder(folder, ";", [&](const CCleanStatus& s) {
            seen.push_back(s);
            return true;
        });
        ASSERT_EQ(seen.size(), 1u) << folder;
        EXPECT_EQ(seen[0].m_strFileName, g_strFinished);
        EXPECT_EQ(end.m_nFiles, 0);
        EXPECT_EQ(end.m_nReplacements, 0);
    }
}

// The callback returns false from its first report on, yet the file in hand is still renamed and
// counted. The final status carries the finishing name here too, so that name does not tell a
// stopped run from a complete one.
TEST(CleanFolderSteps, StopEndsTheRunAfterTheCurrentFile) {
    CScratchFolder dir;
    for (const char* name : {"a 1.jpg", "b 2.jpg", "c 3.jpg"})
        dir.Write(name, name);
    const CCleanStatus end =
        CleanFolder(dir.Path(), kDefaultList, [](const CCleanStatus&) { return false; });
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"a_1.jpg", "b 2.jpg", "c 3.jpg"}));
    EXPECT_EQ(end.m_nFiles, 1);
    EXPECT_EQ(end.m_nReplacements, 1);
    EXPECT_EQ(end.m_strFileName, g_strFinished);
}

// A semicolon closes an item and text after the last one is dropped: ";;x" gives two empty items
// and loses the x, and ".jpg" gives none.
TEST(ExtensionList, Items) {
    const std::vector<std::pair<const char*, std::vector<std::string>>> cases = {
        {".gif;.jpg;.jpeg;.bmp;", {".gif", ".jpg", ".jpeg", ".bmp"}},
        {".gif;.png", {".gif"}},
        {";", {""}},
        {";;x", {"", ""}},
        {".jpg", {}},
        {"", {}},
    };
    for (const auto& [text, items] : cases)
        EXPECT_EQ(SplitExtensions(text), items) << text;
}

} // namespace
