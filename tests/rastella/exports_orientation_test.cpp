// SPDX-License-Identifier: GPL-3.0-or-later
// JPEGs carrying an EXIF orientation come out upright: each of the nine variants of one photo
// (stored turned and mirrored in every way) looks like the one stored upright.
#include "rastella/rastella.h"
#include "tests/platform/test_canvas.h"
#include "tests/support/test_data.h"

#include <gtest/gtest.h>

namespace {
struct COrientationSet {
    const char* pszPrefix;
    int nWidth, nHeight; // upright
};

class UprightJpeg : public testing::TestWithParam<COrientationSet> {};

std::unique_ptr<CTestCanvas> DrawSmall(const std::string& path, int width, int height) {
    HIMAGE image = InitImageFile(path.c_str());
    EXPECT_NE(image, nullptr) << path;
    auto canvas = std::make_unique<CTestCanvas>(width, height);
    EXPECT_EQ(DrawImage(image, canvas->Dc(), 0, 0, width, height, COLORONCOLOR), 1) << path;
    DeleteImage(image);
    return canvas;
}

TEST_P(UprightJpeg, EveryOrientationMatchesTheUprightOne) {
    const COrientationSet& set = GetParam();
    const std::string prefix = TestDataPath(std::string("jpeg-exif/orientation/") + set.pszPrefix);
    const int width = set.nWidth / 20, height = set.nHeight / 20;
    auto upright = DrawSmall(prefix + "_1.jpg", width, height);
    for (int orientation = 0; orientation <= 8; ++orientation) {
        const std::string path = prefix + "_" + std::to_string(orientation) + ".jpg";
        HIMAGE image = InitImageFile(path.c_str());
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(GetWidth(image), set.nWidth) << path;
        EXPECT_EQ(GetHeight(image), set.nHeight) << path;
        DeleteImage(image);
        auto drawn = DrawSmall(path, width, height);
        EXPECT_LT(MeanDifference(drawn->Surface(), upright->Surface()), 3.0) << path;
    }
}

INSTANTIATE_TEST_SUITE_P(Exports, UprightJpeg,
                         testing::Values(COrientationSet{"Landscape", 1800, 1200},
                                         COrientationSet{"Portrait", 1200, 1800}),
                         [](const testing::TestParamInfo<COrientationSet>& info) {
                             return std::string(info.param.pszPrefix);
                         });

TEST(UprightJpeg, FullSizePixelsAreTurnedToo) {
    // Stored 1200 x 1800 and turned a quarter clockwise: the full decode must agree with the
    // upright file pixel for pixel, up to coding noise.
    HIMAGE turned = InitImageFile(TestDataPath("jpeg-exif/orientation/Landscape_6.jpg").c_str());
    HIMAGE upright = InitImageFile(TestDataPath("jpeg-exif/orientation/Landscape_1.jpg").c_str());
    HBITMAP a = GetDib(turned), b = GetDib(upright);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_LT(MeanDifference(*a, *b), 6.0); // turned the wrong way it is about 70
    DeleteObject(a);
    DeleteObject(b);
    DeleteImage(turned);
    DeleteImage(upright);
}
} // namespace
