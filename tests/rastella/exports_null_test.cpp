// SPDX-License-Identifier: GPL-3.0-or-later
// Every handle export given no image: neutral results and no harm done.
#include "rastella/rastella.h"
#include "tests/platform/test_canvas.h"
#include "tests/support/test_data.h"

#include <gtest/gtest.h>

// Calls the exported functions with null handles, null addresses and paths that hold no image, and
// expects neutral values or failure codes rather than a crash. The last two tests use small
// generated bitmaps for contrast, showing what the same calls do to a handle that is open and who
// owns what they return.
TEST(ExportsWithoutImage, QueriesGiveNeutralResults) {
    EXPECT_FALSE(IsLoaded(nullptr));
    EXPECT_FALSE(IsValidAddress(nullptr));
    EXPECT_EQ(IsVectorImage(nullptr), 0);
    EXPECT_EQ(GetWidth(nullptr), 0);
    EXPECT_EQ(GetHeight(nullptr), 0);
    EXPECT_EQ(GetNumBits(nullptr), 0);
    EXPECT_EQ(GetNumColors(nullptr), 0);
    EXPECT_EQ(GetPalette(nullptr), nullptr);
    EXPECT_EQ(GetDib(nullptr), nullptr);
    EXPECT_EQ(GetHBitmap(nullptr), nullptr);
    EXPECT_EQ(GetPageCount(nullptr), 0);
    // Without an image GetPage hands back its second argument, even a negative one. With an open
    // image it gives the current page instead, as the bitmap test below shows with 9 and 0.
    EXPECT_EQ(GetPage(nullptr, 7), 7);
    EXPECT_EQ(GetPage(nullptr, -3), -3);
    EXPECT_EQ(Empty(), 0);
}

TEST(ExportsWithoutImage, DrawingAndPaletteFail) {
    CTestCanvas canvas(20, 20);
    EXPECT_EQ(DrawImage(nullptr, canvas.Dc(), 0, 0, 10, 10, COLORONCOLOR), 0);
    EXPECT_EQ(DrawImageEx(nullptr, canvas.Dc(), 0, 0, 10, 10, COLORONCOLOR), 0);
    EXPECT_EQ(SetPalette(nullptr, canvas.Dc()), 0);
    // The canvas was created without naming a colour, and (1, 2, 3) is what it starts with.
    // Finding it here shows that the failed draws painted nothing.
    EXPECT_EQ(canvas.Pixel(5, 5), RGB(1, 2, 3));
}

TEST(ExportsWithoutImage, ReleasingAndPagingDoNothing) {
    DeleteImage(nullptr);
    HIMAGE image = nullptr;
    DeleteImagePointer(&image);
    EXPECT_EQ(image, nullptr);
    // There are two levels of null to survive: the address of a variable that holds no image, as
    // above, and no address at all.
    DeleteImagePointer(nullptr);
    EXPECT_EQ(LoadImageIntoMemory(&image), 0);
    EXPECT_EQ(UnLoadImageFromMemory(&image), 0);
    EXPECT_EQ(LoadImageIntoMemory(nullptr), 0);
    EXPECT_EQ(UnLoadImageFromMemory(nullptr), 0);
    SetPage(nullptr, 2);
    ImageToClipboard(nullptr);
    Delay();
}

TEST(ExportsWithoutImage, OpenersRefuseWhatIsNoImage) {
    EXPECT_EQ(InitImageFile(nullptr), nullptr);
    EXPECT_EQ(InitImageFile(""), nullptr);
    EXPECT_EQ(InitImageFile("/nonexistent/picture.jpg"), nullptr);
    EXPECT_EQ(InitImageFile(TestDataPath("SOURCES.md").c_str()), nullptr);
    EXPECT_EQ(InitImageFile(TestDataPath("pngsuite").c_str()), nullptr); // a folder
    EXPECT_EQ(InitImageDib(nullptr), nullptr);
    EXPECT_EQ(InitImageBmp(nullptr), nullptr);
}

TEST(ExportsWithImage, DeleteImageLeavesTheVariableAndDeletePointerClearsIt) {
    HIMAGE first = InitImageBmp(MakePicture(4, 4, [](int, int) { return RGB(9, 9, 9); }).release());
    ASSERT_NE(first, nullptr);
    // Only the pointer values are compared after the delete. Neither variable may be used as an
    // image any more.
    HIMAGE kept = first;
    DeleteImage(first);
    EXPECT_EQ(first, kept); // by value: the caller's variable still names the closed image

    HIMAGE second =
        InitImageBmp(MakePicture(4, 4, [](int, int) { return RGB(9, 9, 9); }).release());
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(IsLoaded(second));
    EXPECT_TRUE(IsValidAddress(second));
    DeleteImagePointer(&second);
    EXPECT_EQ(second, nullptr);
}

TEST(ExportsWithImage, BitmapImageDescribesItselfAndPages) {
    HIMAGE image = InitImageBmp(MakePicture(7, 5, [](int, int) { return RGB(1, 1, 1); }).release());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(GetWidth(image), 7);
    EXPECT_EQ(GetHeight(image), 5);
    EXPECT_EQ(GetNumBits(image), 24);
    EXPECT_EQ(GetNumColors(image), 0);
    EXPECT_EQ(IsVectorImage(image), 0);
    EXPECT_EQ(GetPageCount(image), 1);
    // The 9 must not come back, because an open image has a page of its own to report.
    EXPECT_EQ(GetPage(image, 9), 0);
    SetPage(image, 3); // no such page: nothing changes
    EXPECT_EQ(GetPage(image, 9), 0);
    EXPECT_EQ(GetPalette(image), nullptr);
    // Its pixels are the only copy, so they stay in memory.
    EXPECT_EQ(LoadImageIntoMemory(&image), 1);
    // Unloading is refused, and the width read afterwards shows that the image is still usable.
    EXPECT_EQ(UnLoadImageFromMemory(&image), 0);
    EXPECT_EQ(GetWidth(image), 7);
    HBITMAP copy = GetDib(image);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, GetHBitmap(image)); // a copy of its own, unlike the shared bitmap
    // The copy belongs to the caller, so it is freed separately from the image.
    EXPECT_TRUE(DeleteObject(copy));
    DeleteImage(image);
}
