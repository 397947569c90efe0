// SPDX-License-Identifier: GPL-3.0-or-later
// The core that the engine links directly takes its options explicitly; for the same options it
// must write the very bytes the exported SaveImage writes from the variables, also when several
// threads convert at once.
#include "rastella/core/color_depth.h"
#include "rastella/core/image_basics.h"
#include "rastella/core/save_image.h"
#include "rastella/core/transforms.h"
#include "rastella/rastella.h"
#include "tests/platform/test_canvas.h"
#include "tests/rastella_ops/ops_test_support.h"
#include "tests/support/scratch_folder.h"

#include <cstring>
#include <gtest/gtest.h>
#include <thread>

namespace {

// Saves the same gradient through the exported functions, which read their options from global
// variables, and through the rastella namespace, which takes them as a CSaveOptions, then compares
// the files byte for byte. OptionSets supplies the default options and a changed set, and
// SetVariables has to run before the exported saves so that both sides use the same values. The
// thread test writes all its exported files first on one thread, then converts with the core in
// parallel and compares once the threads have ended.
COLORREF Gradient(int x, int y) {
    return RGB(x * 3, y * 5, (x * y) & 0xFF);
}

// Both JPEG spellings are listed because the export passes its options on for ".jpg" but lets the
// writer use its own defaults for ".jpeg"; the core must make the same difference.
const char* const g_arrNames[] = {"a.jpg", "a.png", "a.tif", "a.gif", "a.bmp", "a.jpeg"};

// Sets the variables to the options, so the export path sees what the core is given.
void SetVariables(const CSaveOptions& o) {
    LOSSY_QUALITY = o.m_nQuality;
    COMPRESS = o.m_bCompress ? 1 : 0;
    GIF_INTERLACE = o.m_bGifInterlace ? 1 : 0;
    PNG_FILTER = o.m_nPngFilter;
    PNG_COMPRESS = o.m_nPngCompress;
    TIFF_COMPRESS = o.m_nTiffCompress;
    TIFF_COLORMODEL = o.m_nTiffColorModel;
    TIFF_FILLORDER = o.m_nTiffFillOrder;
    // The target buffers hold 1024 bytes including the terminating zero, so the option texts used
    // here must stay shorter than that.
    std::strcpy(TIFF_ARTIST, o.m_strArtist.c_str());
    std::strcpy(TIFF_COPYRIGHT, o.m_strCopyright.c_str());
}

std::vector<CSaveOptions> OptionSets() {
    // Values away from the usual ones, such as quality 42, make an option that one side dropped
    // show up in the bytes.
    CSaveOptions changed;
    changed.m_nQuality = 42;
    changed.m_bCompress = false;
    changed.m_bGifInterlace = true;
    changed.m_nPngFilter = 3;
    changed.m_nPngCompress = 2;
    changed.m_nTiffCompress = 1;
    changed.m_nTiffColorModel = 1;
    changed.m_nTiffFillOrder = 1;
    changed.m_strArtist = "Ann Example";
    changed.m_strCopyright = "(c) 2026";
    return {CSaveOptions{}, changed};
}

TEST(CoreParity, ExplicitOptionsWriteTheBytesOfTheExport) {
    const COptionVariablesGuard variables;
    CScratchFolder folder;
    HIMAGE exported = NewImage(37, 23, Gradient);
    // The release hands the bitmap over to the image. The two sides get pictures of their own, so
    // nothing one save does to its image can reach the other.
    HIMAGE core = rastella::InitImageBmp(MakePicture(37, 23, Gradient).release());
    ASSERT_NE(core, nullptr);
    for (const CSaveOptions& options : OptionSets()) {
        SetVariables(options);
        for (const char* name : g_arrNames) {
            SCOPED_TRACE(name);
            const std::string viaExport = folder.Path(std::string("export-") + name);
            const std::string viaCore = folder.Path(std::string("core-") + name);
            ASSERT_EQ(SaveImage(exported, viaExport.c_str()), 1);
            ASSERT_EQ(rastella::SaveImage(core, viaCore.c_str(), options), 1);
            const std::string bytes = ReadFileBytes(viaExport);
            // Two empty reads would compare equal, so the exported file must have content first.
            EXPECT_FALSE(bytes.empty());
            // Comparing inside EXPECT_TRUE keeps whole binary files out of the failure message.
            EXPECT_TRUE(bytes == ReadFileBytes(viaCore));
        }
    }
    rastella::DeleteImage(core);
    DeleteImage(exported);
}

// What the engine does with a picture: scale, depth, save.
bool Convert(HIMAGE image, const std::string& path, const CSaveOptions& options) {
    // The chain stops at the first step that fails. The first two steps may replace the handle, so
    // the delete below must use the variable and not a copy taken earlier; it runs after a failure
    // too, because this function owns the image.
    const bool ok = rastella::StretchImage(&image, 50, 30, 0, COLORONCOLOR, CLR_NONE_FILL) &&
                    rastella::ChangeColorDepth(&image, 24, 32) &&
                    rastella::SaveImage(image, path.c_str(), options);
    rastella::DeleteImage(image);
    return ok;
}

TEST(CoreParity, ThreadsConvertingAtOnceWriteWhatOneThreadWrites) {
    const COptionVariablesGuard variables;
    CScratchFolder folder;
    const std::vector<CSaveOptions> sets = OptionSets();
    // The export path, one picture after the other.
    for (std::size_t i = 0; i < sets.size(); ++i) {
        // The export reads shared globals, so its conversions cannot run side by side with
        // different options.
        SetVariables(sets[i]);
        HIMAGE image = NewImage(120, 80, Gradient);
        ASSERT_EQ(StretchImage(&image, 50, 30, 0, COLORONCOLOR, CLR_NONE_FILL), 1);
        ASSERT_EQ(ChangeColorDepth(&image, 24, 32), 1);
        for (const char* name : {"a.jpg", "a.gif"})
            ASSERT_EQ(SaveImage(image, folder.Path(std::to_string(i) + name).c_str()), 1);
        DeleteImage(image);
    }
    // The core, every picture on its own thread.
    std::vector<std::thread> threads;
    // One char per result, not vector<bool>, whose elements share bytes and would make threads
    // write to the same memory. Set i and format n use slot 2 * i + n, so the GIF of set 1 is slot
    // 3.
    std::vector<char> results(2 * sets.size(), 0);
    for (std::size_t i = 0; i < sets.size(); ++i)
        for (int n = 0; n < 2; ++n)
            threads.emplace_back([&, i, n] {
                // The indexes i and n are captured by value because the loops move on while the
                // thread runs; the rest is captured by reference and outlives the threads, which
                // are joined below.
                const char* name = n == 0 ? "a.jpg" : "a.gif";
                HIMAGE image = rastella::InitImageBmp(MakePicture(120, 80, Gradient).release());
                results[2 * i + n] =
                    Convert(image, folder.Path("thread" + std::to_string(i) + name), sets[i]);
            });
    // Results and files may be read only after the joins. No ASSERT may stand between starting and
    // joining, since an early return would destroy running threads and end the program.
    for (auto& thread : threads)
        thread.join();
    for (std::size_t i = 0; i < sets.size(); ++i)
        for (const char* name : {"a.jpg", "a.gif"}) {
            SCOPED_TRACE(std::to_string(i) + name);
            const std::string index = std::to_string(i);
            EXPECT_TRUE(ReadFileBytes(folder.Path(index + name)) ==
                        ReadFileBytes(folder.Path("thread" + index + name)));
        }
    EXPECT_EQ(std::count(results.begin(), results.end(), 1), static_cast<long>(results.size()));
}

} // namespace
