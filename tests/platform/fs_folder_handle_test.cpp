// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/fs_folder_handle.h"
#include "platform/files/fs_read_check.h"

#include "tests/support/scratch_folder.h"
#include "tests/support/small_files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;

// Opens a top folder once, then asks for names below it through that descriptor. A link is
// followed for the top folder itself, but refused below it even when it leads to a real folder.
TEST(FolderHandle, OpensBelowOnlyRealFoldersAndListsLinksAsLinks) {
    CScratchFolder temp;
    WriteText(temp.Path("top/file.jpg"), "x");
    fs::create_directories(temp.Path("top/real"));
    fs::create_directories(temp.Path("elsewhere"));
    fs::create_directory_symlink(temp.Path("elsewhere"), temp.Path("top/link"));
    fs::create_symlink(temp.Path("top/file.jpg"), temp.Path("top/file link.jpg"));
    // The top folder given by its own link is followed.
    fs::create_directory_symlink(temp.Path("top"), temp.Path("top by link"));
    const CFileDescriptor top = OpenFolder(temp.Path("top by link"));
    ASSERT_TRUE(top.Valid());

    const struct {
        const char* m_szName;
        bool m_bOpens;
        int m_nError;
    } opens[] = {{"real", true, 0},
                 {"link", false, ENOTDIR},
                 {"file.jpg", false, ENOTDIR},
                 {"missing", false, ENOENT}};
    for (const auto& c : opens) {
        SCOPED_TRACE(c.m_szName);
        // Cleared first so that the value checked below comes from this call. It is compared only
        // after a failure, since a successful call need not leave errno at 0.
        errno = 0;
        const CFileDescriptor below = OpenFolderBelow(top, c.m_szName);
        EXPECT_EQ(below.Valid(), c.m_bOpens);
        if (!c.m_bOpens) {
            EXPECT_EQ(errno, c.m_nError);
        }
    }

    // Both outputs start with values the call must change: readable has to become true and error
    // 0.
    bool readable = false;
    int error = -1;
    std::vector<std::string> listed;
    // "/shown" is only the prefix for the entries' paths; the names come from the open descriptor,
    // so no such folder has to exist.
    for (const CFolderEntry& entry : ListOpenFolder(top, "/shown", "*", readable, error))
        listed.push_back(entry.m_strPath + (entry.m_bFolder ? " folder" : "") +
                         (entry.m_bLink ? " link" : ""));
    EXPECT_TRUE(readable);
    EXPECT_EQ(error, 0);
    // A link to a folder carries both marks. "file link.jpg" comes before "file.jpg" because a
    // space sorts before a dot.
    EXPECT_EQ(listed, (std::vector<std::string>{"/shown/file link.jpg link", "/shown/file.jpg",
                                                "/shown/link folder link", "/shown/real folder"}));
}

TEST(FolderHandle, ReadsThroughTheOpenFolderWhateverItsPathLeadsToNow) {
    CScratchFolder temp;
    WriteText(temp.Path("src/a.jpg"), "listed");
    WriteText(temp.Path("private/a.jpg"), "private");
    const CFileDescriptor source = OpenFolder(temp.Path("src"));
    ASSERT_TRUE(source.Valid());
    const CFolderIdentity identity = IdentityOf(source);
    // The descriptor stays with the folder it opened. After these two steps the path "src" leads
    // to "private", yet reading through source still finds "listed".
    fs::rename(temp.Path("src"), temp.Path("src-away"));
    fs::create_directory_symlink(temp.Path("private"), temp.Path("src"));

    EXPECT_EQ(ReadText(PathThrough(source, "a.jpg")), "listed");
    // The identity belongs to the folder and not to its name: it matches under the new name and
    // differs for what now answers to the old one.
    EXPECT_EQ(IdentityOf(OpenFolder(temp.Path("src-away"))), identity);
    EXPECT_NE(IdentityOf(OpenFolder(temp.Path("src"))), identity);
}

TEST(FileReadError, TellsWhatTheSystemRefusedFromWhatReadsToItsEnd) {
    CScratchFolder temp;
    WriteText(temp.Path("plain.jpg"), "not a picture, but readable");
    fs::create_directories(temp.Path("folder.jpg"));
    ASSERT_EQ(::mkfifo(temp.Path("pipe.jpg").c_str(), 0600), 0);
    // 0 means only that the system reported no error, not that the entry is a usable file: the
    // folder gives 0 too. The pipe has no writer, so its answer must come without waiting for one.
    const struct {
        const char* m_szName;
        int m_nError;
    } cases[] = {{"plain.jpg", 0}, {"pipe.jpg", 0}, {"missing.jpg", ENOENT}, {"folder.jpg", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(FileReadError(temp.Path(c.m_szName)), c.m_nError) << c.m_szName;
}
