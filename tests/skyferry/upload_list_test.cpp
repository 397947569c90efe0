// SPDX-License-Identifier: GPL-3.0-or-later
// Which entries of a folder an upload sends: links only when their real target lies inside
// the folder, read through that target.
#include "ftp/upload_list.h"
#include "tests/support/scratch_folder.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>

namespace fs = std::filesystem;

namespace {

// Each row is used twice: once to create its link, then to look that link up in the results. A row
// sets either m_szSource or m_eSkipped; one with a null source must give a reason, because the
// check dereferences the optional.
struct CLinkCase {
    const char* m_szName;
    const char* m_szTarget; // as the link holds it
    // What the link's entry becomes: sent with this source (relative to the folder), or
    // skipped for this reason.
    const char* m_szSource;
    std::optional<ELinkSkipped> m_eSkipped;
};

TEST(UploadList, LinksFollowedOnlyInsideTheFolder) {
    // The gallery2 row rules out a plain text prefix test: "gallery2/x.jpg" begins with "gallery"
    // yet lies outside it. The row through ".." shows that the resolved place counts, not the
    // route.
    const CLinkCase cases[] = {
        {"to_a_file_beside", "real.jpg", "real.jpg", {}},
        {"to_a_file_in_a_subfolder", "sub/deep.jpg", "sub/deep.jpg", {}},
        {"out_and_back_in", "../gallery/real.jpg", "real.jpg", {}},
        {"chain_staying_inside", "to_a_file_beside", "real.jpg", {}},
        {"absolute_inside", "@/real.jpg", "real.jpg", {}},
        {"to_a_file_outside", "../outside.txt", nullptr, ELinkSkipped::kOutside},
        {"absolute_outside", "/etc/hostname", nullptr, ELinkSkipped::kOutside},
        {"chain_leading_outside", "to_a_file_outside", nullptr, ELinkSkipped::kOutside},
        {"to_a_sibling_with_the_same_prefix", "../gallery2/x.jpg", nullptr, ELinkSkipped::kOutside},
        {"dangling", "missing.jpg", nullptr, ELinkSkipped::kNowhere},
        {"loop_a", "loop_b", nullptr, ELinkSkipped::kNowhere},
        {"loop_b", "loop_a", nullptr, ELinkSkipped::kNowhere},
        {"to_a_folder_inside", "sub", nullptr, ELinkSkipped::kFolder},
        {"to_a_folder_outside", "..", nullptr, ELinkSkipped::kFolder},
    };
    CScratchFolder scratch;
    const std::string folder = scratch.MakeFolder("gallery");
    scratch.MakeFolder("gallery/sub");
    scratch.MakeFolder("gallery2");
    scratch.Write("gallery/real.jpg", "real");
    scratch.Write("gallery/sub/deep.jpg", "deep");
    // These two files must exist, or the links to them would dangle and be skipped as kNowhere
    // instead of kOutside.
    scratch.Write("outside.txt", "private");
    scratch.Write("gallery2/x.jpg", "sibling");
    for (const CLinkCase& row : cases) {
        std::string target = row.m_szTarget;
        // "@" stands for the folder's real path, known only at run time: "@/real.jpg" becomes that
        // path plus "/real.jpg".
        if (target.starts_with("@"))
            target = fs::canonical(folder).string() + target.substr(1);
        // A link can be made before its target exists, so loop_a may precede loop_b.
        fs::create_symlink(target, folder + "/" + row.m_szName);
    }

    const CUploadList list = ListUploadFiles(folder);
    // Sources are expected under the resolved folder, while local paths keep the folder as it was
    // given; the two differ when the scratch folder is itself reached through a link.
    const std::string realFolder = fs::canonical(folder).string();
    for (const CLinkCase& row : cases) {
        SCOPED_TRACE(row.m_szName);
        const std::string path = folder + "/" + row.m_szName;
        const auto sent =
            std::find_if(list.m_arrFiles.begin(), list.m_arrFiles.end(),
                         [&](const CUploadFile& f) { return f.m_strLocalPath == path; });
        const auto skipped =
            std::find_if(list.m_arrSkipped.begin(), list.m_arrSkipped.end(),
                         [&](const CSkippedLink& s) { return s.m_strLocalPath == path; });
        if (row.m_szSource) {
            // Stops the test here when the entry is absent, since the next lines dereference the
            // iterator.
            ASSERT_NE(sent, list.m_arrFiles.end());
            EXPECT_EQ(sent->m_strRemotePath, row.m_szName);
            EXPECT_EQ(sent->m_strSourcePath, realFolder + "/" + row.m_szSource);
            EXPECT_EQ(skipped, list.m_arrSkipped.end());
        } else {
            EXPECT_EQ(sent, list.m_arrFiles.end());
            ASSERT_NE(skipped, list.m_arrSkipped.end());
            EXPECT_EQ(skipped->m_eWhy, *row.m_eSkipped);
            EXPECT_TRUE(SkippedLinkText(*skipped).starts_with("Skipped link " + path + ": "));
        }
    }
    // The real files and the real subfolder's are there as before, each once.
    std::vector<std::string> remote;
    for (const CUploadFile& file : list.m_arrFiles)
        remote.push_back(file.m_strRemotePath);
    // Four links also read real.jpg, but each goes up under its own name, so this remote path
    // still occurs once.
    EXPECT_EQ(std::count(remote.begin(), remote.end(), "real.jpg"), 1);
    EXPECT_EQ(std::count(remote.begin(), remote.end(), "sub/deep.jpg"), 1);
    // 14 links and 2 plain files make 16 entries: 7 sent and 9 skipped. Walking into a linked
    // folder would add entries such as its deep.jpg and break the sum.
    EXPECT_EQ(list.m_arrFiles.size() + list.m_arrSkipped.size(), std::size(cases) + 2);
}

// An upload folder reached through a link is the folder it leads to: links inside it that
// stay there still go up.
TEST(UploadList, FolderGivenThroughALink) {
    CScratchFolder scratch;
    scratch.MakeFolder("real gallery");
    scratch.Write("real gallery/a.jpg", "a");
    // The relative target is resolved from the link's own folder, not from the working directory.
    fs::create_symlink("a.jpg", scratch.Path("real gallery/b.jpg"));
    fs::create_symlink("real gallery", scratch.Path("gallery link"));
    const CUploadList list = ListUploadFiles(scratch.Path("gallery link"));
    // Guards the index below, which also relies on a.jpg being listed before b.jpg.
    ASSERT_EQ(list.m_arrFiles.size(), 2u);
    EXPECT_EQ(list.m_arrFiles[1].m_strRemotePath, "b.jpg");
    EXPECT_TRUE(list.m_arrSkipped.empty());
}

TEST(UploadList, MissingFolderSendsNothing) {
    CScratchFolder scratch;
    const CUploadList list = ListUploadFiles(scratch.Path("absent"));
    EXPECT_TRUE(list.m_arrFiles.empty() && list.m_arrSkipped.empty());
}

} // namespace
