// SPDX-License-Identifier: GPL-3.0-or-later
// Every transform and saving export given no image, or no variable to hold one, gives its
// neutral result and touches nothing.
#include "rastella/rastella.h"
#include "tests/rastella_ops/ops_test_support.h"
#include "tests/support/scratch_folder.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// Calls the transform and saving exports with a null image, a null variable or a null path and
// expects 0 from all of them. The calls sit in one table as functions returning long long, with
// pointer results cast so that null compares as 0 like the rest. After the loop the test looks for
// side effects: the handle variable, the option variables and the scratch folder must be as they
// were.
TEST(NullHandles, GiveTheNeutralResult) {
    const COptionVariablesGuard variables;
    CScratchFolder folder;
    const std::string target = folder.Path("a.jpg");
    const char* path = target.c_str();
    HIMAGE none = nullptr;
    // Starting at 10 makes it visible when a call clears the sizes.
    int width = 10, height = 10;
    char buffer[260] = "";
    const struct {
        const char* szName;
        // The rows that need a variable capture by reference, so the export gets the address of a
        // real handle that holds null, which is a different case from getting no address.
        std::function<long long()> fnCall;
    } cases[] = {
        {"Clone", [] { return reinterpret_cast<long long>(Clone(nullptr, -1, -1, 3, 0)); }},
        {"StretchImage", [&] { return StretchImage(&none, 10, 10, 0, 3, 0); }},
        {"StretchImage without a variable", [] { return StretchImage(nullptr, 10, 10, 0, 3, 0); }},
        {"Rasterize", [] { return reinterpret_cast<long long>(Rasterize(nullptr, 9, 9, 0)); }},
        {"InitImageRast",
         [] { return reinterpret_cast<long long>(InitImageRast(nullptr, 9, 9, 0)); }},
        {"InitImageRast empty path",
         [] { return reinterpret_cast<long long>(InitImageRast("", 9, 9, 0)); }},
        {"Rotate", [&] { return Rotate(&none, 90, 0); }},
        {"Rotate without a variable", [] { return Rotate(nullptr, 90, 0); }},
        {"CropImage", [&] { return CropImage(&none, 0, 0, 5, 5, 0); }},
        {"CropImage without a variable", [] { return CropImage(nullptr, 0, 0, 5, 5, 0); }},
        {"ChangeColorDepth", [&] { return ChangeColorDepth(&none, 24, 0); }},
        {"ChangeColorDepth without a variable", [] { return ChangeColorDepth(nullptr, 24, 0); }},
        {"CalculateProportionallyRect",
         [&] { return CalculateProportionallyRect(nullptr, &height, 9, 9); }},
        {"CreateThumbnailImage",
         [&] {
             return reinterpret_cast<long long>(
                 CreateThumbnailImage(&none, 9, 9, TRUE, 0, FALSE, FALSE, -1));
         }},
        {"CreateThumbnailImage without a variable",
         [] {
             return reinterpret_cast<long long>(
                 CreateThumbnailImage(nullptr, 9, 9, TRUE, 0, FALSE, FALSE, -1));
         }},
        {"SaveImage", [&] { return SaveImage(nullptr, path); }},
        {"save2jpg", [&] { return save2jpg(nullptr, path, 50, 0); }},
        {"img2jpg", [&] { return img2jpg(nullptr, path, 50, 0); }},
        {"save2gif", [&] { return save2gif(nullptr, path, 8, 0, 0); }},
        {"img2gif", [&] { return img2gif(nullptr, path, 8, 0, 0); }},
        {"CreateThumbnailFile",
         [&] {
             return CreateThumbnailFile(nullptr, 9, 9, TRUE, FALSE, FALSE, -1, &width, &height,
                                        buffer);
         }},
    };
    // A save that takes its options sets APPEND back to 0, so raising it here turns it into a
    // marker for how far the calls went.
    SetPageAppend(1);
    for (const auto& c : cases)
        EXPECT_EQ(c.fnCall(), 0) << c.szName;
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(height, 0); // CreateThumbnailFile clears its outputs first
    EXPECT_EQ(APPEND, 1); // no save got as far as taking the options
    // The rows pass a quality of 50, so 75 shows that neither JPEG converter stored it. The check
    // relies on the variables holding their initial values when the test starts.
    EXPECT_EQ(LOSSY_QUALITY, 75);
    EXPECT_EQ(GIF_INTERLACE, 0);
    EXPECT_TRUE(folder.Names().empty());
    // SetQuality ignores its image.
    EXPECT_EQ(SetQuality(nullptr, 61), 61);
    EXPECT_EQ(LOSSY_QUALITY, 61);
}

} // namespace
