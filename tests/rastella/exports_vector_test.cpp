// SPDX-License-Identifier: GPL-3.0-or-later
// Vector images (EPS through Ghostscript) as the exports see them: flagged with 8, sized by
// their bounding box, rendered at the size they are drawn at, stretch mode left alone.
#include "rastella/rastella.h"
#include "tests/platform/test_canvas.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_data.h"

#include <gtest/gtest.h>

namespace {
// 40 x 20 points: the left half blue, the right half red.
class CEpsFile {
  public:
    CEpsFile() : m_strPath(m_folder.Write("drawing.eps", kBlueRedEps)) {}
    const char* Path() const { return m_strPath.c_str(); }

  private:
    CScratchFolder m_folder;
    std::string m_strPath;
};

TEST(VectorImage, IsFlaggedSizedAndRenderedAtTheDrawnSize) {
    ASSERT_TRUE(GhostscriptInstalled()) << kGhostscriptMissing;
    CEpsFile file;
    HIMAGE image = InitImageFile(file.Path());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(IsVectorImage(image), 8);
    EXPECT_EQ(GetWidth(image), 40);
    EXPECT_EQ(GetHeight(image), 20);

    CTestCanvas canvas(100, 50, 24, RGB(0, 255, 0));
    SetStretchBltMode(canvas.Dc(), HALFTONE);
    ASSERT_EQ(DrawImage(image, canvas.Dc(), 10, 5, 80, 40, COLORONCOLOR), 1);
    EXPECT_EQ(GetStretchBltMode(canvas.Dc()), HALFTONE); // vector drawings leave it alone
    EXPECT_EQ(canvas.Pixel(15, 25), RGB(0, 0, 255));
    EXPECT_EQ(canvas.Pixel(85, 25), RGB(255, 0, 0));
    EXPECT_EQ(canvas.Pixel(9, 25), RGB(0, 255, 0));
    EXPECT_EQ(canvas.Pixel(90, 25), RGB(0, 255, 0));

    HBITMAP own = GetDib(image); // rendered at its own size
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->Width(), 40);
    EXPECT_EQ(own->Height(), 20);
    DeleteObject(own);
    EXPECT_EQ(LoadImageIntoMemory(&image), 1);
    EXPECT_EQ(UnLoadImageFromMemory(&image), 1);
    DeleteImagePointer(&image);
}
} // namespace
