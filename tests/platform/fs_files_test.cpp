// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/fs_files.h"
#include "platform/files/fs_paths.h"

#include "platform/files/fs_listing.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/small_files.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

// Runs the file operations against real entries in scratch folders and checks both the result they
// return and what is left on disk. Copies and whole-file writes replace what stands at the target
// name, while the creating calls take a name only if it is free. Most tests plant files, folders,
// links or FIFOs first, make the call, then read the entries back to see that nothing else was
// touched. Failures must leave earlier content in place and no temporary behind. Descriptor
// ownership, path splitting and the readable flag of a listing are checked the same way.
TEST(CopyFileReplace, ReplacesTheTargetAndKeepsTheSource) {
    CScratchFolder temp;
    WriteText(temp.Path("a"), "new");
    WriteText(temp.Path("b"), "old and longer");
    EXPECT_TRUE(CopyFileReplace(temp.Path("a"), temp.Path("b")));
    EXPECT_EQ(ReadText(temp.Path("b")), "new");
    EXPECT_EQ(ReadText(temp.Path("a")), "new");
}

TEST(CopyFileReplace, CopyOntoItselfKeepsTheFile) {
    CScratchFolder temp;
    WriteText(temp.Path("a"), "content");
    // "./a" spells the same file differently, so comparing the two path strings would not show
    // that they match. Emptying the target before reading the source would lose the content here.
    EXPECT_TRUE(CopyFileReplace(temp.Path("a"), temp.Path("./a")));
    EXPECT_EQ(ReadText(temp.Path("a")), "content");
}

TEST(CopyFileReplace, FailuresLeaveTheTargetAlone) {
    CScratchFolder temp;
    WriteText(temp.Path("b"), "keep");
    EXPECT_FALSE(CopyFileReplace(temp.Path("missing"), temp.Path("b")));
    EXPECT_EQ(ReadText(temp.Path("b")), "keep");
    EXPECT_FALSE(CopyFileReplace(temp.Path(), temp.Path("c"))) << "a folder is not copied";
    EXPECT_FALSE(Exists(temp.Path("c")));
    // The source is fine this time; the copy fails because the target's folder does not exist and
    // is not made on the way.
    EXPECT_FALSE(CopyFileReplace(temp.Path("b"), temp.Path("no/such/folder/b")));
}

TEST(OpenRegularFile, OwnsADescriptorOnlyForARegularFileAndNeverWaitsOnAFifo) {
    CScratchFolder temp;
    WriteText(temp.Path("file"), "text");
    std::filesystem::create_symlink(temp.Path("file"), temp.Path("link"));
    std::filesystem::create_directory(temp.Path("folder"));
    // No process ever writes to this FIFO, so a plain blocking open for reading would hang the
    // test instead of failing it.
    ASSERT_EQ(::mkfifo(temp.Path("fifo").c_str(), 0600), 0);
    for (const char* name : {"folder", "fifo", "missing"})
        EXPECT_FALSE(OpenRegularFile(temp.Path(name)).Valid()) << name;
    for (const char* name : {"file", "link"}) {
        const CFileDescriptor fd = OpenRegularFile(temp.Path(name));
        ASSERT_TRUE(fd.Valid()) << name;
        // O_NONBLOCK keeps an open from waiting on a FIFO, but it must not stay set on the
        // descriptor handed out, or callers would inherit non-blocking reads.
        EXPECT_EQ(::fcntl(fd.Get(), F_GETFL) & O_NONBLOCK, 0) << "reads block again";
        // Close-on-exec keeps the descriptor from leaking into programs started by this process.
        EXPECT_NE(::fcntl(fd.Get(), F_GETFD) & FD_CLOEXEC, 0);
        char text[8] = {};
        EXPECT_EQ(::read(fd.Get(), text, sizeof text), 4);
    }
}

TEST(FileDescriptor, AMovedDescriptorIsClosedOnceByItsLastOwner) {
    CScratchFolder temp;
    WriteText(temp.Path("a"), "a");
    WriteText(temp.Path("b"), "b");
    CFileDescriptor first = OpenRegularFile(temp.Path("a"));
    // The raw number is kept so that the kernel can be asked about it after the owning objects
    // have let go of it.
    const int number = first.Get();
    ASSERT_GE(number, 0);
    {
        CFileDescriptor second(std::move(first));
        EXPECT_FALSE(first.Valid());
        EXPECT_EQ(second.Get(), number);
        CFileDescriptor third = OpenRegularFile(temp.Path("b"));
        const int replaced = third.Get();
        // Move assignment has two duties: close the descriptor of "b" that third held, and take
        // over the number from second, which is left with nothing to close.
        third = std::move(second);
        EXPECT_EQ(third.Get(), number);
        // F_GETFD fails with -1 on a number that is not open. Nothing may open a file between the
        // assignment and this check, since the kernel hands out the lowest free number and could
        // reuse this one.
        EXPECT_EQ(::fcntl(replaced, F_GETFD), -1) << "the descriptor it held was closed";
        EXPECT_EQ(::fcntl(number, F_GETFD) & FD_CLOEXEC, FD_CLOEXEC);
    }
    // At the end of the block third closes the number; second and first gave it away and must not
    // close it again.
    EXPECT_EQ(::fcntl(number, F_GETFD), -1);
    EXPECT_EQ(errno, EBADF);
}

TEST(WholeFiles, WriteReadAndFail) {
    CScratchFolder temp;
    // The pieces are written one after another with nothing between them, and an empty piece adds
    // nothing: "head", "", "tail" become "headtail".
    EXPECT_TRUE(WriteWholeFile(temp.Path("p"), {"head", "", "tail"}));
    std::string text;
    EXPECT_TRUE(ReadWholeFile(temp.Path("p"), text));
    EXPECT_EQ(text, "headtail");
    EXPECT_TRUE(WriteWholeFile(temp.Path("p"), {"x"})) << "an existing file is emptied first";
    EXPECT_EQ(ReadText(temp.Path("p")), "x");
    EXPECT_FALSE(WriteWholeFile(temp.Path("none/p"), {"x"}));
    EXPECT_FALSE(ReadWholeFile(temp.Path("none/p"), text));
    // text still held "headtail" from the earlier read, so this shows that a failed read clears
    // the output instead of leaving old content in it.
    EXPECT_TRUE(text.empty());
}

TEST(Paths, PartsAndQuestions) {
    EXPECT_EQ(JoinPath("/a", "b"), "/a/b");
    EXPECT_EQ(JoinPath("/a/", "b"), "/a/b");
    EXPECT_EQ(JoinPath("", "b"), "b");
    EXPECT_EQ(FileNamePart("/a/b.jpg"), "b.jpg");
    EXPECT_EQ(FileNamePart("b.jpg"), "b.jpg");
    EXPECT_EQ(FolderPart("/a/b.jpg"), "/a");
    // A bare name has the empty folder part, and JoinPath("", "b") adds no slash, so splitting a
    // path and joining it again gives the same path: "/a" and "b.jpg" make "/a/b.jpg".
    EXPECT_EQ(FolderPart("b.jpg"), "");

    CScratchFolder temp;
    WriteText(temp.Path("f"), "12345");
    EXPECT_TRUE(PathExists(temp.Path("f")));
    EXPECT_TRUE(PathExists(temp.Path()));
    EXPECT_FALSE(PathExists(temp.Path("g")));
    EXPECT_EQ(FileLength(temp.Path("f")), 5u);
    // Zero is also the answer for a missing file and for a folder, so a length of 0 does not prove
    // that an empty file exists.
    EXPECT_EQ(FileLength(temp.Path("g")), 0u);
    EXPECT_EQ(FileLength(temp.Path()), 0u);
    EXPECT_FALSE(ProgramFolder().empty());
}

namespace {

// Names in the folder that a write left behind besides its target.
std::vector<std::string> Leftovers(const std::string& folder, const std::string& target) {
    std::vector<std::string> names = FolderNames(folder);
    std::erase(names, target);
    return names;
}

} // namespace

TEST(WholeFiles, WritesReplaceLinksAndFifosNeverWritingThrough) {
    // Each case plants something at the target's name before the write.
    struct CCase {
        const char* m_szWhat;
        // A plain function pointer is enough because the lambdas capture nothing. They must return
        // void, as ASSERT_EQ in the FIFO case needs it.
        void (*m_plant)(const CScratchFolder&, const std::string& target);
    };
    const CCase cases[] = {
        {"link to a file",
         [](const CScratchFolder& t, const std::string& target) {
             std::filesystem::create_symlink(t.Path("outside"), target);
         }},
        {"dangling link",
         [](const CScratchFolder& t, const std::string& target) {
             std::filesystem::create_symlink(t.Path("nothing"), target);
         }},
        {"FIFO", [](const CScratchFolder&,
                    const std::string& target) { ASSERT_EQ(::mkfifo(target.c_str(), 0600), 0); }},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.m_szWhat);
        // Both ways of writing meet each planted entry, with a new scratch folder each time, so
        // one pass cannot leave a regular file for the next.
        for (bool copy : {false, true}) {
            CScratchFolder temp;
            WriteText(temp.Path("outside"), "outside");
            WriteText(temp.Path("source"), "copied");
            std::filesystem::create_directory(temp.Path("out"));
            // The target has a folder of its own, so whatever Leftovers finds there besides
            // page.htm came from the write.
            const std::string target = temp.Path("out/page.htm");
            c.m_plant(temp, target);
            EXPECT_TRUE(copy ? CopyFileReplace(temp.Path("source"), target)
                             : WriteWholeFile(target, {"copied"}));
            // symlink_status looks at the name itself. Asking about the path directly would follow
            // a link and accept one that was still standing.
            EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(target)));
            EXPECT_EQ(ReadText(target), "copied");
            EXPECT_EQ(ReadText(temp.Path("outside")), "outside");
            // Writing through the dangling link would have created this file.
            EXPECT_FALSE(Exists(temp.Path("nothing")));
            EXPECT_TRUE(Leftovers(temp.Path("out"), "page.htm").empty());
        }
    }
}

TEST(WholeFiles, AFailedWriteLeavesTheTargetAndNoTemporary) {
    CScratchFolder temp;
    WriteText(temp.Path("out/page.htm"), "earlier");
    EXPECT_FALSE(CopyFileReplace(temp.Path("missing"), temp.Path("out/page.htm")));
    ASSERT_EQ(::mkfifo(temp.Path("fifo").c_str(), 0600), 0);
    // The source is refused for its kind. Opening it in the ordinary way would block, as nobody
    // holds the other end.
    EXPECT_FALSE(CopyFileReplace(temp.Path("fifo"), temp.Path("out/page.htm")))
        << "a FIFO is no file to copy, and is not waited on";
    EXPECT_EQ(ReadText(temp.Path("out/page.htm")), "earlier");
    EXPECT_TRUE(Leftovers(temp.Path("out"), "page.htm").empty());
}

TEST(NewNames, OnlyAFreeNameIsTaken) {
    CScratchFolder temp;
    WriteText(temp.Path("file"), "earlier");
    std::filesystem::create_directory(temp.Path("folder"));
    std::filesystem::create_symlink(temp.Path("nothing"), temp.Path("dangling"));
    std::filesystem::create_symlink(temp.Path("file"), temp.Path("link"));
    struct CCase {
        std::string m_strName;
        ECreateResult m_eResult;
    };
    // A dangling link counts as taken although nothing exists behind it; a check that follows
    // links would call the name free. A missing parent folder and a name of 300 characters, above
    // the usual limit of 255 bytes, are failures and not taken names, so callers can tell the two
    // apart.
    const CCase cases[] = {
        {"file", ECreateResult::kTaken},
        {"folder", ECreateResult::kTaken},
        {"dangling", ECreateResult::kTaken},
        {"link", ECreateResult::kTaken},
        {"no/such/folder", ECreateResult::kFailed},
        {std::string(300, 'n'), ECreateResult::kFailed},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.m_strName);
        EXPECT_EQ(CreateNewFile(temp.Path(c.m_strName), {"x"}), c.m_eResult);
        // The file call before this one must leave the name as it was, or a failed name would now
        // be reported as taken.
        EXPECT_EQ(CreateNewFolder(temp.Path(c.m_strName)), c.m_eResult);
    }
    EXPECT_FALSE(Exists(temp.Path("nothing")));
    EXPECT_EQ(ReadText(temp.Path("file")), "earlier");

    EXPECT_EQ(CreateNewFile(temp.Path("page.htm"), {"whole ", "page"}), ECreateResult::kCreated);
    EXPECT_EQ(ReadText(temp.Path("page.htm")), "whole page");
    // The name was free two lines above and is now held by the finished page, which must survive
    // the second attempt unchanged.
    EXPECT_EQ(CreateNewFile(temp.Path("page.htm"), {"again"}), ECreateResult::kTaken);
    EXPECT_EQ(ReadText(temp.Path("page.htm")), "whole page");
    EXPECT_EQ(CreateNewFolder(temp.Path("new")), ECreateResult::kCreated);
    EXPECT_TRUE(std::filesystem::is_directory(temp.Path("new")));
    EXPECT_EQ(CreateNewFolder(temp.Path("new")), ECreateResult::kTaken);
    for (const std::string& name : FolderNames(temp.Path()))
        EXPECT_FALSE(name.starts_with(".")) << "temporary left: " << name;
}

TEST(NewNames, OfManyTakersAtOnceExactlyOneGetsTheName) {
    CScratchFolder temp;
    for (int round = 0; round < 20; ++round) {
        const std::string file = temp.Path("page" + std::to_string(round) + ".htm");
        const std::string folder = temp.Path("folder" + std::to_string(round));
        // Four threads add to these counters at once, so they are atomic. Each comparison adds 1
        // for a win and 0 otherwise.
        std::atomic<int> files = 0, folders = 0;
        std::vector<std::thread> takers;
        for (int k = 0; k < 4; ++k)
            takers.emplace_back([&, k] {
                files += CreateNewFile(file, {std::to_string(k)}) == ECreateResult::kCreated;
                folders += CreateNewFolder(folder) == ECreateResult::kCreated;
            });
        for (std::thread& taker : takers)
            taker.join();
        EXPECT_EQ(files, 1);
        EXPECT_EQ(folders, 1);
    }
}

TEST(Listing, TellsAnUnreadableFolderFromAnEmptyOne) {
    CScratchFolder temp;
    std::filesystem::create_directory(temp.Path("empty"));
    WriteText(temp.Path("file"), "");
    struct CCase {
        std::string m_strFolder;
        bool m_bReadable;
    } cases[] = {{temp.Path("empty"), true},
                 {temp.Path("missing"), false},
                 {temp.Path("file"), false},
                 {"", false}};
    for (const CCase& c : cases) {
        // Starts as the opposite of the expected answer, so a ListFolder that never sets the flag
        // fails the test. The list is empty in all four cases, and only the flag tells them apart.
        bool readable = !c.m_bReadable;
        EXPECT_TRUE(ListFolder(c.m_strFolder, "*", readable).empty());
        EXPECT_EQ(readable, c.m_bReadable) << c.m_strFolder;
    }
}
