// SPDX-License-Identifier: GPL-3.0-or-later
// What a path itself names, a link never taken for its target, and removals that never reach
// through a link or take a folder with something in it.
#include "platform/files/fs_paths.h"

#include "tests/support/scratch_folder.h"
#include "tests/support/small_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// A folder holding one entry of every kind a question can meet.
class CEntryKinds {
  public:
    // The links get absolute targets through the scratch folder's paths. A failed mkfifo is
    // reported with EXPECT because the ASSERT macros return from the function, which a constructor
    // does not allow.
    CEntryKinds() {
        WriteText(m_scratch.Path("file"), "text");
        fs::create_directory(m_scratch.Path("folder"));
        fs::create_symlink(m_scratch.Path("file"), m_scratch.Path("link to file"));
        fs::create_symlink(m_scratch.Path("folder"), m_scratch.Path("link to folder"));
        fs::create_symlink(m_scratch.Path("nothing"), m_scratch.Path("dangling link"));
        EXPECT_EQ(::mkfifo(m_scratch.Path("fifo").c_str(), 0600), 0);
    }
    // An empty name stays an empty path instead of being joined to the scratch folder, so the last
    // case really asks about "".
    std::string Path(const std::string& name) const {
        return name.empty() ? std::string() : m_scratch.Path(name);
    }

  private:
    CScratchFolder m_scratch;
};

} // namespace

TEST(PlainEntries, ALinkIsNeverTakenForWhatItLeadsTo) {
    const CEntryKinds kinds;
    struct CCase {
        const char* m_szName;
        // The first three answers are about the entry itself, the last two about what it leads to.
        // A link to a file is therefore a link and a file, but not a plain file.
        bool m_bPlainFolder, m_bPlainFile, m_bLink, m_bFolder, m_bFile;
    };
    // A dangling link is a link and nothing else, since there is no target to ask about. A FIFO
    // gets no for all five, so "not a folder" must not be read as "a file".
    const CCase cases[] = {
        {"file", false, true, false, false, true},
        {"folder", true, false, false, true, false},
        {"link to file", false, false, true, false, true},
        {"link to folder", false, false, true, true, false},
        {"dangling link", false, false, true, false, false},
        {"fifo", false, false, false, false, false},
        {"missing", false, false, false, false, false},
        {"", false, false, false, false, false},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.m_szName);
        const std::string path = kinds.Path(c.m_szName);
        EXPECT_EQ(IsPlainFolder(path), c.m_bPlainFolder);
        EXPECT_EQ(IsPlainFile(path), c.m_bPlainFile);
        EXPECT_EQ(IsLink(path), c.m_bLink);
        EXPECT_EQ(IsFolder(path), c.m_bFolder);
        EXPECT_EQ(IsFile(path), c.m_bFile);
    }
}

TEST(Removals, NeverReachThroughALinkNorTakeAFolderWithSomethingInIt) {
    CScratchFolder temp;
    WriteText(temp.Path("target"), "kept");
    fs::create_directory(temp.Path("empty"));
    WriteText(temp.Path("full/inside"), "kept");
    fs::create_symlink(temp.Path("target"), temp.Path("link"));
    fs::create_symlink(temp.Path("empty"), temp.Path("folder link"));
    WriteText(temp.Path("file"), "gone");

    // The refusals come first and each is followed by a look at the entry, because the removals
    // further down need them all still in place.
    EXPECT_FALSE(RemoveFile(temp.Path("empty"))) << "a folder is no file";
    EXPECT_TRUE(fs::is_directory(temp.Path("empty")));
    // The link leads to an empty folder, so it is refused for being a link and not for what the
    // folder holds.
    EXPECT_FALSE(RemoveFolder(temp.Path("folder link")));
    EXPECT_TRUE(fs::is_symlink(temp.Path("folder link")));
    EXPECT_FALSE(RemoveFolder(temp.Path("full")));
    EXPECT_EQ(ReadText(temp.Path("full/inside")), "kept");
    EXPECT_FALSE(RemoveFolder(temp.Path("file")));
    EXPECT_EQ(ReadText(temp.Path("file")), "gone");

    EXPECT_TRUE(RemoveFile(temp.Path("link")));
    EXPECT_FALSE(Exists(temp.Path("link")));
    EXPECT_EQ(ReadText(temp.Path("target")), "kept") << "the link went, not what it led to";
    // A link to a folder goes the way of a file: RemoveFile takes the link, and the folder behind
    // it stays.
    EXPECT_TRUE(RemoveFile(temp.Path("folder link")));
    EXPECT_TRUE(fs::is_directory(temp.Path("empty")));
    EXPECT_TRUE(RemoveFile(temp.Path("file")));
    EXPECT_FALSE(Exists(temp.Path("file")));
    // The same folder that RemoveFile refused goes now, being empty and named directly.
    EXPECT_TRUE(RemoveFolder(temp.Path("empty")));
    EXPECT_FALSE(Exists(temp.Path("empty")));
    EXPECT_FALSE(RemoveFile(temp.Path("file"))) << "nothing left to remove";
    // Removing what is already gone reports false, so a caller cannot take false to mean that the
    // entry is still there.
    EXPECT_FALSE(RemoveFolder(temp.Path("empty")));
}
