// SPDX-License-Identifier: GPL-3.0-or-later
// Replacing, refusing and failing: the target name only ever names a complete file.
#include "rastella/kit/encode/image_file_writer.h"
#include "tests/kit_encode/encode_test_support.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Checks what is left on disk after WriteImageFile replaces a file, refuses to, or fails. Each
// test works in its own scratch folder and looks at three things: the returned flag, the bytes or
// type of the target, and the list of names in the folder. The list is what reveals a leftover
// temporary, since such a file would appear beside the target.
const std::string kOldContent = "earlier file";

TEST(FileSafety, OverwriteDecidesWhetherAnExistingFileIsReplaced) {
    struct CCase {
        const char* szFile;
        const char* szOptions;
        bool bExisting;
        bool bWritten;
    } const cases[] = {
        {"a.png", "OVERWRITE = ON\r", true, true},
        {"a.bmp", "", true, true},
        {"a.jpg", "LOSSY_QUALITY = 75\r", true, true},
        {"a.png", "OVERWRITE = OFF\r", true, false},
        {"a.gif", "\rOVERWRITE = OFF\rAPPEND = OFF\r", true, false},
        {"a.png", "OVERWRITE = OFF\r", false, true},
    };
    // A new folder for each case keeps an earlier a.png from counting as an existing file in a
    // later one.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.szFile) + " " + c.szOptions);
        CScratchFolder folder;
        const std::string path = folder.Path(c.szFile);
        if (c.bExisting)
            WriteFileBytes(path, kOldContent);
        EXPECT_EQ(WriteImageFile(path, *MakePicture(6, 4, 24), COptionBlock(c.szOptions)),
                  c.bWritten);
        if (c.bExisting) {
            // Both sides are flags: the old bytes must still be there exactly when the write was
            // refused.
            EXPECT_EQ(ReadFileBytes(path) == kOldContent, !c.bWritten);
        }
        EXPECT_EQ(folder.Names(), std::vector<std::string>{c.szFile});
    }
}

TEST(FileSafety, AFailedWriteLeavesNoFileAndNoTemporary) {
    CScratchFolder folder;
    auto malformed = MakePicture(6, 4, 24);
    // One row of six 24-bit pixels takes 18 bytes, so ten bytes do not hold even the first row.
    malformed->bits.resize(10);
    const auto picture = MakePicture(6, 4, 24);
    auto huge = CreateDibSection(70000, 1, 8); // wider than GIF and JPEG allow
    struct CCase {
        const char* szFile;
        const CDibSection* pPicture;
    } const cases[] = {
        {"a.xyz", picture.get()}, {"noextension", picture.get()}, {"a.png", malformed.get()},
        {"wide.gif", huge.get()}, {"wide.jpg", huge.get()},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(WriteImageFile(folder.Path(c.szFile), *c.pPicture, COptionBlock()))
            << c.szFile;
        EXPECT_TRUE(folder.Names().empty()) << c.szFile;
    }
    // The parent folder does not exist, and the writer must fail without creating it.
    EXPECT_FALSE(WriteImageFile(folder.Path("missing/a.png"), *picture, COptionBlock()));
    EXPECT_TRUE(folder.Names().empty());
}

TEST(FileSafety, AFailedAppendLeavesTheExistingFileAsItWas) {
    CScratchFolder folder;
    const auto picture = MakePicture(16, 12, 8);
    // A valid GIF cut short: copying its frames fails after the new file has begun.
    const std::string gif = folder.Path("cut.gif");
    ASSERT_TRUE(WriteImageFile(gif, *MakePicture(64, 64, 24), COptionBlock()));
    const std::string whole = ReadFileBytes(gif);
    // Header and palette stay intact at the front; the end of the image data and the trailer are
    // lost.
    const std::string cut = whole.substr(0, whole.size() - 100);
    WriteFileBytes(gif, cut);
    const std::string tiff = folder.Path("text.tif");
    WriteFileBytes(tiff, kOldContent);
    // The GIF breaks off midway, while the TIFF is plain text without a TIFF header, so both an
    // early and a late failure are covered.
    for (const auto& [path, content] : {std::pair{gif, cut}, {tiff, kOldContent}}) {
        EXPECT_FALSE(WriteImageFile(path, *picture, COptionBlock("APPEND = ON\r"))) << path;
        EXPECT_EQ(ReadFileBytes(path), content) << path;
    }
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"cut.gif", "text.tif"}));
}

TEST(FileSafety, AFolderUnderTheTargetNameIsNeverReplaced) {
    CScratchFolder folder;
    const std::string path = folder.Path("a.png");
    ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
    // OVERWRITE = ON permits replacing a file, not a folder.
    EXPECT_FALSE(WriteImageFile(path, *MakePicture(6, 4, 24), COptionBlock("OVERWRITE = ON\r")));
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"a.png"});
}

TEST(FileSafety, ANewFileGetsTheUsualPermissions) {
    CScratchFolder folder;
    const std::string path = folder.Path("a.png");
    // The mask is fixed so that the result does not depend on the caller's environment: 0666
    // without the bits of 022 is 0644. A file created by mkstemp and left as it was would show
    // 0600.
    const mode_t previous = umask(022);
    ASSERT_TRUE(WriteImageFile(path, *MakePicture(6, 4, 24), COptionBlock()));
    umask(previous);
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);
}

} // namespace
