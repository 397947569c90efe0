// SPDX-License-Identifier: GPL-3.0-or-later
#include "rastella/kit/encode/image_file_writer.h"
#include "tests/kit_encode/encode_test_support.h"

#include <gtest/gtest.h>

namespace {

// Writes GIF files through WriteImageFile and has an independent reader decode them again. Palette
// pictures must come back pixel for pixel, while direct colour is held to a minimum PSNR. The
// append tests write to one path repeatedly, so the order of the calls decides the frame numbers,
// and they check that earlier frames survive unchanged.
TEST(GifWriter, InterlacesWhenAsked) {
    CScratchFolder folder;
    // The passes take 3, 3, 5 and 10 of the 21 rows.
    const auto picture = MakePicture(19, 21, 8); // rows in all four interlace passes
    for (const auto& [options, flag] :
         {std::pair{"GIF_INTERLACE = ON\r", "1"}, {"GIF_INTERLACE = OFF\r", "0"}, {"", "0"}}) {
        const std::string path = folder.Path("a.gif");
        ASSERT_TRUE(WriteImageFile(path, *picture, COptionBlock(options)));
        auto found = ReadBack(path);
        EXPECT_EQ(found["gif_interlace"], flag) << options;
        // The flag alone would not reveal rows stored in the wrong order; the decoded pixels do.
        EXPECT_EQ(found["rgb0"], RgbHex(*picture)) << options;
    }
}

TEST(GifWriter, AppendAddsAFrameAndKeepsTheOthersAsStored) {
    CScratchFolder folder;
    const std::string path = folder.Path("frames.gif");
    const auto first = MakePicture(24, 18, 8);
    const auto second = MakePicture(24, 18, 4);
    ASSERT_TRUE(WriteImageFile(path, *first, COptionBlock("APPEND = ON\rGIF_INTERLACE = ON\r")));
    // With both options on, APPEND wins: the file gains a frame and is not replaced.
    ASSERT_TRUE(WriteImageFile(path, *second, COptionBlock("OVERWRITE = ON\rAPPEND = ON\r")));
    auto found = ReadBack(path);
    EXPECT_EQ(found["frames"], "2");
    // The first frame stays interlaced although the second call did not ask for it.
    EXPECT_EQ(found["gif_interlace"], "1,0");
    EXPECT_EQ(found["rgb0"], RgbHex(*first));
    EXPECT_EQ(found["rgb1"], RgbHex(*second));
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"frames.gif"});
}

TEST(GifWriter, AppendGrowsTheScreenForALargerFrame) {
    CScratchFolder folder;
    const std::string path = folder.Path("frames.gif");
    ASSERT_TRUE(WriteImageFile(path, *MakePicture(10, 30, 8), COptionBlock()));
    ASSERT_TRUE(WriteImageFile(path, *MakePicture(40, 5, 24), COptionBlock("APPEND = ON\r")));
    auto found = ReadBack(path);
    EXPECT_EQ(found["frames"], "2");
    // Neither picture is this size: the screen takes the larger width, 40, and the larger height,
    // 30.
    EXPECT_EQ(found["size"], "40x30");
}

TEST(GifWriter, AppendKeepsTheFramesAndExtensionsOfAnAnimation) {
    const std::string animation = TestDataPath("gif/pillow/multiple_comments.gif");
    const std::string original = ReadFileBytes(animation);
    // ReadFileBytes gives an empty string for an unreadable file, so missing test data stops the
    // test here.
    ASSERT_FALSE(original.empty());
    CScratchFolder folder;
    const std::string path = folder.Path("anim.gif");
    WriteFileBytes(path, original);
    const auto before = ReadBack(path);
    ASSERT_TRUE(WriteImageFile(path, *MakePicture(100, 100, 24), COptionBlock("APPEND = ON\r")));
    auto after = ReadBack(path);
    EXPECT_EQ(after["frames"], std::to_string(std::stoi(before.at("frames")) + 1));
    for (int frame = 0; frame < std::stoi(before.at("frames")); ++frame) {
        const std::string key = "rgb" + std::to_string(frame);
        EXPECT_EQ(after[key], before.at(key)) << key;
    }
    // The comments travel with their frames.
    const std::string copied = ReadFileBytes(path);
    // GIF stores comment text uncompressed, so a plain search of the bytes finds it.
    EXPECT_NE(copied.find("Test comment 2"), std::string::npos);
}

TEST(GifWriter, ReducesDirectColourTo256Colours) {
    CScratchFolder folder;
    const std::string path = folder.Path("a.gif");
    // Every pixel has its own blue and green pair, 96 * 64 = 6144 colours, far more than a GIF
    // palette holds.
    const auto picture = MakePicture(96, 64, 24);
    ASSERT_TRUE(WriteImageFile(path, *picture, COptionBlock()));
    auto found = ReadBack(path);
    EXPECT_EQ(found["mode"], "P");
    EXPECT_GE(PsnrAgainstHex(*picture, found["rgb0"]), 30);
}

} // namespace
