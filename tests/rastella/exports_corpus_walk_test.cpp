// SPDX-License-Identifier: GPL-3.0-or-later
// Every file of the shared corpus through InitImageFile: each either opens or gives no image,
// without harm.
#include "rastella/rastella.h"
#include "tests/platform/test_canvas.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

namespace {
// Opens every file of one corpus folder, pages through it, draws each page small and copies
// the pixels of the not too large ones: whatever a file holds, the answer is an image or none.
class CorpusFolder : public testing::TestWithParam<const char*> {};

TEST_P(CorpusFolder, EveryFileOpensOrGivesNoImage) {
    int opened = 0, files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(
             std::string(GALVISTA_CORPUS_DIR) + "/" + GetParam())) {
        if (!entry.is_regular_file())
            continue;
        ++files;
        const std::string path = entry.path().string();
        HIMAGE image = InitImageFile(path.c_str());
        if (!image)
            continue;
        ++opened;
        const int pages = GetPageCount(image);
        EXPECT_GE(pages, 1) << path;
        for (int page = 0; page < pages && page < 3; ++page) {
            SetPage(image, page);
            EXPECT_EQ(GetPage(image, -1), page) << path;
            const int width = GetWidth(image), height = GetHeight(image);
            CTestCanvas canvas(48, 36);
            DrawImage(image, canvas.Dc(), -4, 2, 50, 30, COLORONCOLOR);
            if (static_cast<long long>(width) * height > 4'000'000)
                continue;
            if (HBITMAP copy = GetDib(image)) {
                EXPECT_EQ(copy->Width(), width) << path;
                EXPECT_EQ(copy->Height(), height) << path;
                DeleteObject(copy);
            }
        }
        DeleteImage(image);
    }
    EXPECT_GT(files, 0);
    EXPECT_GT(opened, 0);
}

INSTANTIATE_TEST_SUITE_P(Corpus, CorpusFolder,
                         testing::Values("pngsuite", "bmpsuite", "gif", "tiff", "tga-pcx",
                                         "jpeg-exif", "photos-large"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
                             return name;
                         });
} // namespace
