// SPDX-License-Identifier: GPL-3.0-or-later
// The rename that never replaces, and its link-and-unlink fallback: what exists afterwards
// and with which content.
#include "platform/files/fs_rename.h"
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>

namespace {

using CRenameFn = bool (*)(const std::string&, const std::string&);

// One row of the table: the folders and files to make, a single rename, its expected result and
// the names left afterwards. Names() is compared with m_arrAfter as a whole, so that list has to
// be in the order Names() gives.
struct CRenameCase {
    const char* m_szName;
    std::vector<std::string> m_arrFiles;
    std::vector<std::string> m_arrFolders;
    const char* m_szFrom;
    const char* m_szTo;
    bool m_bMoved;
    std::vector<std::string> m_arrAfter;
};

// The refused rows list every starting name again in the last column, since a refusal must change
// nothing. OntoItself belongs to them: the target exists because it is the source, and the one
// file must survive.
const CRenameCase g_arrRenameCases[] = {
    {"FreeTarget", {"a b.jpg"}, {}, "a b.jpg", "a_b.jpg", true, {"a_b.jpg"}},
    {"ExistingFileTarget",
     {"a b.jpg", "a_b.jpg"},
     {},
     "a b.jpg",
     "a_b.jpg",
     false,
     {"a b.jpg", "a_b.jpg"}},
    {"ExistingFolderTarget",
     {"a b.jpg"},
     {"a_b.jpg"},
     "a b.jpg",
     "a_b.jpg",
     false,
     {"a b.jpg", "a_b.jpg"}},
    {"MissingSource", {"x.jpg"}, {}, "a b.jpg", "a_b.jpg", false, {"x.jpg"}},
    {"MissingTargetFolder", {"a b.jpg"}, {}, "a b.jpg", "no/a_b.jpg", false, {"a b.jpg"}},
    {"OntoItself", {"a.jpg"}, {}, "a.jpg", "a.jpg", false, {"a.jpg"}},
};

struct CRenameParam {
    CRenameCase m_case;
    CRenameFn m_fnRename;
    const char* m_szHow;
};

// Crosses the table with both functions, so the six rows become twelve parameters and the two ways
// of renaming must agree on each row.
std::vector<CRenameParam> AllParams() {
    std::vector<CRenameParam> params;
    for (const CRenameCase& c : g_arrRenameCases) {
        params.push_back({c, &RenameNoReplace, "Flag"});
        params.push_back({c, &RenameByLink, "Link"});
    }
    return params;
}

class RenameTest : public testing::TestWithParam<CRenameParam> {};

TEST_P(RenameTest, NeverReplaces) {
    const CRenameCase& c = GetParam().m_case;
    CScratchFolder dir;
    for (const std::string& folder : c.m_arrFolders)
        dir.MakeFolder(folder);
    for (const std::string& file : c.m_arrFiles)
        dir.Write(file, file);

    EXPECT_EQ(GetParam().m_fnRename(dir.Path(c.m_szFrom), dir.Path(c.m_szTo)), c.m_bMoved);
    EXPECT_EQ(dir.Names(), c.m_arrAfter);
    if (c.m_bMoved) {
        // The content is the old name, which shows that this very file arrived under the new one.
        EXPECT_EQ(dir.Read(c.m_szTo), c.m_szFrom);
    } else {
        // Whatever was there keeps its own content.
        for (const std::string& file : c.m_arrFiles)
            EXPECT_EQ(dir.Read(file), file);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RenameTest, testing::ValuesIn(AllParams()),
                         [](const testing::TestParamInfo<CRenameParam>& info) {
                             // The suffix keeps test names unique, as GoogleTest requires:
                             // FreeTarget becomes FreeTargetFlag and FreeTargetLink.
                             return std::string(info.param.m_case.m_szName) + info.param.m_szHow;
                         });

TEST(Rename, EmptyPathsRefused) {
    CScratchFolder dir;
    dir.Write("a.jpg", "a.jpg");
    // The other path is valid in both calls, so the refusal can come only from the empty one.
    EXPECT_FALSE(RenameNoReplace(dir.Path("a.jpg"), ""));
    EXPECT_FALSE(RenameNoReplace("", dir.Path("b.jpg")));
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"a.jpg"});
}

} // namespace
