// SPDX-License-Identifier: GPL-3.0-or-later
// Real files through InitImageFile: what they report, and which damaged ones are refused.
#include "rastella/rastella.h"
#include "tests/platform/test_canvas.h"
#include "tests/support/test_data.h"

#include <gtest/gtest.h>

namespace {
// Opens sample files from the test data folder and checks them against two tables. Files in the
// first table must report the listed properties, draw, and let their pixels be loaded and unloaded
// again. Files in the second must fail, either as soon as they are opened or later, when their
// pixels are asked for. Both tests reach the library only through its exported functions and pass
// the returned handle from call to call until DeleteImage.
struct CFileCase {
    const char* pszPath;
    // nColors is the number of palette entries and is 0 for the 24- and 32-bit cases. It need not
    // be two to the power of nBits: basn0g02.png is reported with 4 bits but 4 colours, and
    // pal8.bmp with 8 bits but 252. Both numbers describe the image as the library presents it, so
    // a 16-bit greyscale PNG such as basn0g16.png is listed with 24 bits and no colours.
    int nWidth, nHeight, nBits, nColors, nPages;
};

class RealFile : public testing::TestWithParam<CFileCase> {};

// Size, depth, colours and pages are asked for before anything is drawn, so they must be right
// straight after opening. The depth is then compared again after the pixels have been loaded,
// because a value taken from the header could differ from what the decoder produces.
TEST_P(RealFile, ReportsItsSizeDepthAndPagesAndDraws) {
    const CFileCase& c = GetParam();
    // The temporary path string lives until the end of this full expression, so the pointer is
    // valid for the whole call but must not be kept by the test.
    HIMAGE image = InitImageFile(TestDataPath(c.pszPath).c_str());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(GetWidth(image), c.nWidth);
    EXPECT_EQ(GetHeight(image), c.nHeight);
    EXPECT_EQ(GetNumBits(image), c.nBits);
    EXPECT_EQ(GetNumColors(image), c.nColors);
    EXPECT_EQ(GetPageCount(image), c.nPages);
    EXPECT_EQ(IsVectorImage(image), 0);
    CTestCanvas canvas(40, 30);
    // Files of all sizes, from 1 x 1 to 3307 x 4677, are squeezed or stretched into the same 40 x
    // 30 canvas. Only success is checked here, not the colours.
    EXPECT_EQ(DrawImage(image, canvas.Dc(), 0, 0, 40, 30, COLORONCOLOR), 1);
    EXPECT_EQ(LoadImageIntoMemory(&image), 1);
    EXPECT_EQ(GetNumBits(image), c.nBits); // the same once the pixels are in memory
    // An image opened from a file can give up its pixels and answers 1, whereas one made from a
    // bitmap answers 0, since it holds the only copy.
    EXPECT_EQ(UnLoadImageFromMemory(&image), 1);
    DeleteImage(image);
}

// Upright sizes: the orientation and camera files are stored turned.
INSTANTIATE_TEST_SUITE_P(
    Formats, RealFile,
    testing::Values(
        CFileCase{"jpeg-exif/encodings/pillow/hopper.jpg", 128, 128, 24, 0, 1},
        CFileCase{"jpeg-exif/encodings/pillow/hopper_gray.jpg", 128, 128, 8, 256, 1},
        CFileCase{"jpeg-exif/encodings/pillow/pil_sample_cmyk.jpg", 100, 100, 24, 0, 1},
        CFileCase{"jpeg-exif/encodings/metadata-extractor-images/Multiple ICC segments.jpg", 140,
                  140, 24, 0, 1},
        CFileCase{"jpeg-exif/encodings/image-rs/progressive/cat.jpg", 320, 240, 24, 0, 1},
        CFileCase{"jpeg-exif/orientation/Landscape_6.jpg", 1800, 1200, 24, 0, 1},
        CFileCase{"jpeg-exif/camera/Canon PowerShot A85.jpg", 2272, 1704, 24, 0, 1},
        CFileCase{"jpeg-exif/broken/pillow/invalid-exif.jpg", 200, 200, 24, 0, 1},
        CFileCase{"pngsuite/basn0g01.png", 32, 32, 1, 2, 1},
        CFileCase{"pngsuite/basn0g02.png", 32, 32, 4, 4, 1},
        CFileCase{"pngsuite/basn0g16.png", 32, 32, 24, 0, 1},
        CFileCase{"pngsuite/basn3p02.png", 32, 32, 4, 4, 1},
        CFileCase{"pngsuite/basi3p04.png", 32, 32, 4, 16, 1},
        CFileCase{"pngsuite/basn3p08.png", 32, 32, 8, 256, 1},
        CFileCase{"pngsuite/tbbn3p08.png", 32, 32, 8, 256, 1},
        CFileCase{"pngsuite/basi6a16.png", 32, 32, 24, 0, 1},
        CFileCase{"pngsuite/s01n3p01.png", 1, 1, 1, 2, 1},
        CFileCase{"gif/pillow/chi.gif", 320, 240, 8, 256, 31},
        CFileCase{"gif/pillow/iss634.gif", 245, 245, 24, 0, 42},
        CFileCase{"gif/pillow/test.colors.gif", 807, 606, 4, 16, 1},
        CFileCase{"gif/image-rs/anim/interlaced.gif", 32, 32, 8, 256, 1},
        CFileCase{"tiff/pillow/g4-multi.tiff", 3307, 4677, 1, 2, 3},
        CFileCase{"tiff/pillow/multipage.tiff", 10, 10, 1, 2, 3},
        CFileCase{"tiff/libtiffpic/cramps-tile.tif", 800, 607, 8, 256, 1},
        CFileCase{"tiff/libtiffpic/quad-jpeg.tif", 512, 384, 24, 0, 1},
        CFileCase{"tiff/libtiffpic/depth/flower-separated-contig-16.tif", 73, 43, 24, 0, 1},
        CFileCase{"tiff/libtiffpic/depth/flower-minisblack-12.tif", 73, 43, 8, 256, 1},
        CFileCase{"tiff/libtiffpic/depth/flower-palette-04.tif", 73, 43, 4, 16, 1},
        CFileCase{"tiff/libtiffpic/depth/flower-palette-16.tif", 73, 43, 24, 0, 1},
        CFileCase{"tiff/image-tiff/tiled-cmyk-i8.tif", 490, 367, 24, 0, 1},
        CFileCase{"bmpsuite/g/pal8.bmp", 127, 64, 8, 252, 1},
        CFileCase{"bmpsuite/g/pal4rle.bmp", 127, 64, 4, 12, 1},
        CFileCase{"bmpsuite/g/rgb24.bmp", 127, 64, 24, 0, 1},
        CFileCase{"tga-pcx/imagemagick/input.pcx", 70, 46, 24, 0, 1},
        CFileCase{"tga-pcx/pillow/pil184.pcx", 447, 144, 1, 2, 1},
        CFileCase{"tga-pcx/pillow/hopper.dcx", 128, 128, 24, 0, 1},
        CFileCase{"tga-pcx/pillow/200x32_p_bl_raw_origin.tga", 200, 32, 8, 256, 1},
        CFileCase{"tga-pcx/pillow/rgb32rle.tga", 199, 199, 32, 0, 1}),
    [](const testing::TestParamInfo<CFileCase>& info) { return std::to_string(info.index); });

// Refused means that InitImageFile returns no handle at all. NoPixels means that a handle comes
// back, but drawing, GetDib and loading into memory fail on it.
enum class EDamage { Refused, NoPixels };

struct CDamagedCase {
    const char* pszPath;
    EDamage eDamage;
};

class DamagedFile : public testing::TestWithParam<CDamagedCase> {};

// A damaged header is refused at once; damage further in shows when the pixels are wanted
// (opening reads no more than the header): no pixels, no drawing.
TEST_P(DamagedFile, GivesNoImageOrNoPixels) {
    // One body serves both kinds of damage: the refused case ends in the branch below, and what
    // follows it needs a handle that opened.
    const CDamagedCase& c = GetParam();
    HIMAGE image = InitImageFile(TestDataPath(c.pszPath).c_str());
    if (c.eDamage == EDamage::Refused) {
        EXPECT_EQ(image, nullptr);
        // With the expected null handle this does nothing. EXPECT_EQ lets the test go on after a
        // failure, so if an image was opened after all, this still closes it.
        DeleteImage(image);
        return;
    }
    ASSERT_NE(image, nullptr);
    CTestCanvas canvas(40, 30);
    // Pixels are asked for in three ways on the same handle. The later calls also show that a
    // failed attempt leaves nothing behind that a second one would take for a finished picture.
    EXPECT_EQ(DrawImage(image, canvas.Dc(), 0, 0, 40, 30, COLORONCOLOR), 0);
    EXPECT_EQ(GetDib(image), nullptr);
    EXPECT_EQ(LoadImageIntoMemory(&image), 0);
    // A handle whose pixels could not be decoded is still an open image and has to be closed like
    // one that works.
    DeleteImage(image);
}

// Cases are named by their index because the paths contain slashes, dots and spaces, which
// GoogleTest does not accept in test names. Inserting a case in the middle renumbers those after
// it, so filters that select tests by number then pick other files. A file that moves from failing
// at opening to failing at decoding, or back, needs its second field changed.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedFile,
    testing::Values(
        CDamagedCase{"pngsuite/xc1n0g08.png", EDamage::Refused},
        CDamagedCase{"pngsuite/xc9n2c08.png", EDamage::Refused},
        CDamagedCase{"pngsuite/xcrn0g04.png", EDamage::Refused},
        CDamagedCase{"pngsuite/xd0n2c08.png", EDamage::Refused},
        CDamagedCase{"pngsuite/xd3n2c08.png", EDamage::Refused},
        CDamagedCase{"pngsuite/xd9n2c08.png", EDamage::Refused},
        CDamagedCase{"pngsuite/xdtn0g01.png", EDamage::Refused},
        CDamagedCase{"pngsuite/xhdn0g08.png", EDamage::Refused},
        CDamagedCase{"pngsuite/xlfn0g04.png", EDamage::Refused},
        CDamagedCase{"pngsuite/xs1n0g01.png", EDamage::Refused},
        CDamagedCase{"pngsuite/xs2n0g01.png", EDamage::Refused},
        CDamagedCase{"pngsuite/xs4n0g01.png", EDamage::Refused},
        CDamagedCase{"pngsuite/xs7n0g01.png", EDamage::Refused},
        CDamagedCase{"pngsuite/xcsn0g01.png", EDamage::NoPixels},
        CDamagedCase{"jpeg-exif/broken/pillow/truncated_jpeg.jpg", EDamage::NoPixels},
        CDamagedCase{"jpeg-exif/broken/pillow/hopper_bad_exif.jpg", EDamage::NoPixels},
        CDamagedCase{"jpeg-exif/broken/metadata-extractor-images/User Comment Encoding.jpg",
                     EDamage::NoPixels},
        CDamagedCase{"jpeg-exif/broken/image-rs/oss-fuzz-36829.jpeg", EDamage::NoPixels},
        CDamagedCase{"gif/pillow/zero_width.gif", EDamage::Refused},
        CDamagedCase{"gif/pillow/decompression_bomb.gif", EDamage::Refused},
        CDamagedCase{"tiff/pillow/seek_too_large.tif", EDamage::Refused},
        CDamagedCase{"tiff/pillow/oom-225817ca0f8c663be7ab4b9e717b02c661e66834.tif",
                     EDamage::Refused},
        CDamagedCase{"tiff/pillow/libtiff_segfault.tif", EDamage::NoPixels},
        CDamagedCase{"tiff/libtiffpic/text.tif", EDamage::NoPixels},
        CDamagedCase{"tiff/libtiff/testfax3_bug_513.tiff", EDamage::NoPixels}),
    [](const testing::TestParamInfo<CDamagedCase>& info) { return std::to_string(info.index); });
} // namespace
