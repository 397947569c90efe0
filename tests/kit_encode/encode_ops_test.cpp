// SPDX-License-Identifier: GPL-3.0-or-later
// The kit operations over the encoders, on images held by the kit.
#include "rastella/kit/kit.h"
#include "rastella/kit/kit_image.h"
#include "tests/kit_encode/encode_test_support.h"

#include <gtest/gtest.h>

namespace {

// Calls the kit's C-style functions for writing, colour reduction and rotation on images the kit
// holds. ImagePtr closes each image through ImgClose when a test ends, also after a failed
// assertion, whereas an option block is deleted by hand. Results are checked by reading the
// written file back or through the header from ImgGetInfo.
struct CImageCloser {
    void operator()(CKitImage* image) const { ImgClose(image); }
};
using ImagePtr = std::unique_ptr<CKitImage, CImageCloser>;

TEST(EncodeOps, WriteThroughAnOptionBlock) {
    CScratchFolder folder;
    const auto picture = MakePicture(20, 10, 24);
    // The picture is made a second time for the kit, while the first stays here to compare with
    // the file. This needs MakePicture to give the same pixels for the same arguments.
    ImagePtr image(KitImageFromDib(MakePicture(20, 10, 24)));
    ASSERT_TRUE(image);
    HOPTBLK block = ImgXOptBlkCreate("OVERWRITE = OFF\rPNG_FILTER = SUB\rPNG_COMPRESS = NONE\r");
    ASSERT_NE(block, nullptr);
    const std::string path = folder.Path("a.png");
    // The same call succeeds once and then fails, since the block forbids overwriting and the file
    // now exists.
    EXPECT_EQ(ImgXWriteImage(path.c_str(), nullptr, image.get(), block, 0, 2), 1);
    EXPECT_EQ(ImgXWriteImage(path.c_str(), nullptr, image.get(), block, 0, 2), 0); // no overwrite
    EXPECT_EQ(ImgXOptBlkDel(block), 1);
    auto found = ReadBack(path);
    // In the PNG standard filter type 1 is Sub, the one the block asked for.
    EXPECT_EQ(found["png_filters"], "1");
    EXPECT_EQ(found["rgb0"], RgbHex(*picture));
    // No block at all: written with the defaults, replacing the file.
    EXPECT_EQ(ImgXWriteImage(path.c_str(), nullptr, image.get(), nullptr, 0, 2), 1);
    EXPECT_STREQ(ImgXGetExt(0), "bmp;gif;jpg;png;tif");
}

TEST(EncodeOps, ReduceAndRotateMakeNewImagesAndLeaveTheSource) {
    ImagePtr image(KitImageFromDib(MakePicture(20, 10, 24)));
    ASSERT_TRUE(image);
    ImagePtr reduced(ImgReduceColors(image.get(), 16, 8));
    ASSERT_TRUE(reduced);
    DWORD flags = 0;
    EXPECT_EQ(ImgGetInfo(reduced.get(), &flags)->biBitCount, 4);
    // The angle is in hundredths of a degree, so 9000 is a quarter turn and 20 x 10 becomes 10 x
    // 20.
    ImagePtr turned(ImgRotate(image.get(), 9000, 0));
    ASSERT_TRUE(turned);
    EXPECT_EQ(ImgGetInfo(turned.get(), &flags)->biWidth, 10);
    EXPECT_EQ(ImgGetInfo(turned.get(), &flags)->biHeight, 20);
    // The source header is fetched again after both operations, to show that neither changed it.
    const BITMAPINFOHEADER* source = ImgGetInfo(image.get(), &flags);
    EXPECT_EQ(source->biBitCount, 24);
    EXPECT_EQ(source->biWidth, 20);
}

// Functions that return an image give null and the writer gives 0, whether the image or the path
// is missing or, as with 1 colour, a value is out of range. The folder must end up empty, so a
// refused write leaves no file behind.
TEST(EncodeOps, NoImageGivesTheNeutralResult) {
    CScratchFolder folder;
    const std::string path = folder.Path("a.png");
    EXPECT_EQ(ImgReduceColors(nullptr, 256, 0), nullptr);
    EXPECT_EQ(ImgRotate(nullptr, 4500, 0), nullptr);
    EXPECT_EQ(ImgXWriteImage(path.c_str(), nullptr, nullptr, nullptr, 0, 2), 0);
    ImagePtr image(KitImageFromDib(MakePicture(4, 4, 24)));
    EXPECT_EQ(ImgXWriteImage(nullptr, nullptr, image.get(), nullptr, 0, 2), 0);
    EXPECT_EQ(ImgReduceColors(image.get(), 1, 0), nullptr);
    EXPECT_TRUE(folder.Names().empty());
}

} // namespace
