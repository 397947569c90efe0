// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/fs_file_stamp.h"
#include "platform/files/fs_files.h"

#include "tests/support/scratch_folder.h"
#include "tests/support/small_files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>

namespace {

// Sets the modification time alone: UTIME_OMIT in the first slot leaves the access time as it is.
// The ASSERT returns from this helper only, so after a failed call the test is marked failed but
// still runs on.
void SetModified(const std::string& path, time_t seconds, long nanoseconds) {
    const timespec times[2] = {{0, UTIME_OMIT}, {seconds, nanoseconds}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

} // namespace

TEST(FileStamp, SizeAndTimeToTheNanosecondThroughLinksAndDescriptors) {
    struct CCase {
        const char* m_szWhat;
        time_t m_nSeconds;
        long m_nNanoseconds;
        std::int64_t m_nExpectedNs;
    };
    // The expected value is seconds * 1000000000 + nanoseconds. The nanoseconds count forward even
    // before 1970, so -2 s and 500000000 ns give -2000000000 + 500000000 = -1500000000.
    const CCase cases[] = {
        {"recent", 1700000000, 123456789, 1700000000123456789},
        {"past 2038", 4102444800, 1, 4102444800000000001},
        {"before 1970", -2, 500000000, -1500000000},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.m_szWhat);
        CScratchFolder temp;
        WriteText(temp.Path("file"), "12345");
        SetModified(temp.Path("file"), c.m_nSeconds, c.m_nNanoseconds);
        std::filesystem::create_symlink(temp.Path("file"), temp.Path("link"));
        // Size 5 is the length of "12345". The link must give the same stamp, so its target is
        // measured and not the link itself.
        const CFileStamp expected{5, c.m_nExpectedNs};
        EXPECT_EQ(ReadFileStamp(temp.Path("file")), expected);
        EXPECT_EQ(ReadFileStamp(temp.Path("link")), expected);
        EXPECT_EQ(ReadFileStamp(OpenRegularFile(temp.Path("file"))), expected);
    }
}

TEST(FileStamp, ChangesWithTheContentAndIsNothingForWhatIsNoFile) {
    CScratchFolder temp;
    WriteText(temp.Path("file"), "12345");
    SetModified(temp.Path("file"), 1700000000, 0);
    const std::optional<CFileStamp> before = ReadFileStamp(temp.Path("file"));
    WriteText(temp.Path("file"), "12346");
    // The text is again five bytes long, so the time, one nanosecond on, is the only part of the
    // stamp that differs.
    SetModified(temp.Path("file"), 1700000000, 1);
    EXPECT_NE(ReadFileStamp(temp.Path("file")), before) << "one nanosecond later";
    WriteText(temp.Path("file"), "123456");
    // The time goes back to that of the first stamp, which leaves the length, 6 against 5, as the
    // only difference.
    SetModified(temp.Path("file"), 1700000000, 0);
    EXPECT_NE(ReadFileStamp(temp.Path("file")), before) << "one byte longer";

    std::filesystem::create_directory(temp.Path("folder"));
    ASSERT_EQ(::mkfifo(temp.Path("fifo").c_str(), 0600), 0);
    std::filesystem::create_symlink(temp.Path("nothing"), temp.Path("dangling"));
    for (const char* name : {"folder", "fifo", "dangling", "missing"}) {
        EXPECT_FALSE(ReadFileStamp(temp.Path(name))) << name;
        EXPECT_FALSE(ReadFileStamp(OpenRegularFile(temp.Path(name)))) << name;
    }
    // Opened directly because OpenRegularFile refuses folders. This way the stamp is asked of a
    // descriptor that is open but belongs to no regular file.
    const CFileDescriptor folder(::open(temp.Path("folder").c_str(), O_RDONLY | O_DIRECTORY));
    EXPECT_FALSE(ReadFileStamp(folder)) << "an open folder";
}
