// SPDX-License-Identifier: GPL-3.0-or-later
// Decoded pixels are right: the same picture stored in different ways (interlaced or not,
// strips or tiles, planar or interleaved, other depths) decodes alike; palettes stay; alpha
// and GIF transparency show white; GIF frames compose as a browser shows them.
#include "rastella/kit/kit.h"
#include "rastella/kit/kit_image.h"
#include "tests/platform/test_canvas.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_data.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>
#include <vector>

namespace {
// The image's current page at its own size, as 24 bits.
std::unique_ptr<CTestCanvas> Render(HIMAGE image) {
    const BITMAPINFOHEADER* info = ImgGetInfo(image, nullptr);
    EXPECT_NE(info, nullptr);
    if (!info)
        return nullptr;
    auto canvas = std::make_unique<CTestCanvas>(info->biWidth, info->biHeight);
    const RECT all{0, 0, info->biWidth, info->biHeight};
    EXPECT_EQ(ImgDrawImage(image, canvas->Dc(), &all, nullptr), 1);
    return canvas;
}

std::unique_ptr<CTestCanvas> RenderFile(const std::string& relative) {
    HIMAGE image = ImgOpenSolo(TestDataPath(relative).c_str(), nullptr);
    EXPECT_NE(image, nullptr) << relative;
    if (!image)
        return nullptr;
    auto canvas = Render(image);
    ImgClose(image);
    return canvas;
}

struct CPairCase {
    const char* pszA;
    const char* pszB;
    double dMaxDifference;
};

class SamePicture : public testing::TestWithParam<CPairCase> {};

TEST_P(SamePicture, DecodesAlike) {
    const CPairCase& c = GetParam();
    auto a = RenderFile(c.pszA), b = RenderFile(c.pszB);
    ASSERT_TRUE(a && b);
    EXPECT_LE(MeanDifference(a->Surface(), b->Surface()), c.dMaxDifference);
}

INSTANTIATE_TEST_SUITE_P(
    Kit, SamePicture,
    testing::Values(
        // PNG: interlaced and plain, every colour type and depth.
        CPairCase{"pngsuite/basn0g01.png", "pngsuite/basi0g01.png", 0},
        CPairCase{"pngsuite/basn0g02.png", "pngsuite/basi0g02.png", 0},
        CPairCase{"pngsuite/basn0g04.png", "pngsuite/basi0g04.png", 0},
        CPairCase{"pngsuite/basn0g16.png", "pngsuite/basi0g16.png", 0},
        CPairCase{"pngsuite/basn2c16.png", "pngsuite/basi2c16.png", 0},
        CPairCase{"pngsuite/basn3p02.png", "pngsuite/basi3p02.png", 0},
        CPairCase{"pngsuite/basn3p08.png", "pngsuite/basi3p08.png", 0},
        CPairCase{"pngsuite/basn4a16.png", "pngsuite/basi4a16.png", 0},
        CPairCase{"pngsuite/basn6a08.png", "pngsuite/basi6a08.png", 0},
        // TIFF: strips and tiles, compressions, planar and interleaved, deeper samples.
        CPairCase{"tiff/libtiffpic/cramps.tif", "tiff/libtiffpic/cramps-tile.tif", 0},
        CPairCase{"tiff/libtiffpic/quad-lzw.tif", "tiff/libtiffpic/quad-tile.tif", 0},
        CPairCase{"tiff/libtiffpic/depth/flower-rgb-contig-08.tif",
                  "tiff/libtiffpic/depth/flower-rgb-planar-08.tif", 0},
        CPairCase{"tiff/libtiffpic/depth/flower-rgb-contig-08.tif",
                  "tiff/libtiffpic/depth/flower-rgb-contig-16.tif", 0.6},
        CPairCase{"tiff/libtiffpic/depth/flower-rgb-contig-08.tif",
                  "tiff/libtiffpic/depth/flower-rgb-planar-12.tif", 0.6},
        CPairCase{"tiff/libtiffpic/depth/flower-minisblack-08.tif",
                  "tiff/libtiffpic/depth/flower-minisblack-10.tif", 0.6},
        CPairCase{"tiff/libtiffpic/depth/flower-separated-contig-08.tif",
                  "tiff/libtiffpic/depth/flower-separated-planar-16.tif", 0.6},
        // Palettes of 256 and of 65536 entries quantise the picture differently.
        CPairCase{"tiff/libtiffpic/depth/flower-palette-08.tif",
                  "tiff/libtiffpic/depth/flower-palette-16.tif", 4},
        // TGA and PNG of the same picture, straight and run-length coded, either row order.
        CPairCase{"tga-pcx/pillow/tga-common/200x32_rgba.png",
                  "tga-pcx/pillow/tga-common/200x32_rgba_tl_rle.tga", 0},
        CPairCase{"tga-pcx/pillow/tga-common/200x32_p.png",
                  "tga-pcx/pillow/tga-common/200x32_p_bl_raw.tga", 0},
        // JPEG: CMYK comes out as the RGB version of the same picture.
        CPairCase{"jpeg-exif/encodings/pillow/pil_sample_cmyk.jpg",
                  "jpeg-exif/encodings/pillow/pil_sample_rgb.jpg", 12}),
    [](const testing::TestParamInfo<CPairCase>& info) { return std::to_string(info.index); });

TEST(Palettes, PaletteImagesKeepTheirPalette) {
    for (const char* file : {"pngsuite/basn3p08.png", "gif/pillow/chi.gif",
                             "tiff/libtiffpic/depth/flower-palette-04.tif"}) {
        HIMAGE image = ImgOpenSolo(TestDataPath(file).c_str(), nullptr);
        ASSERT_NE(image, nullptr) << file;
        const CDibSection* pixels = KitImagePixels(image);
        ASSERT_NE(pixels, nullptr) << file;
        EXPECT_LE(pixels->BitsPerPixel(), 8) << file;
        HPALETTE palette = ImgGetPalette(image);
        ASSERT_NE(palette, nullptr) << file;
        EXPECT_EQ(palette->m_arrEntries.size(), pixels->palette.size()) << file;
        EXPECT_EQ(ImgGetPalette(image), palette) << file; // owned by the image, handed out again
        ImgClose(image);
    }
    HIMAGE direct = ImgOpenSolo(TestDataPath("pngsuite/basn2c08.png").c_str(), nullptr);
    EXPECT_EQ(ImgGetPalette(direct), nullptr);
    ImgClose(direct);
}

TEST(PngAlpha, IsComposedOverWhite) {
    // Transparent, half-transparent red, opaque blue.
    const std::uint8_t rgba[] = {0, 0, 0, 0, 255, 0, 0, 128, 0, 0, 255, 255};
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = 3;
    png.height = 1;
    png.format = PNG_FORMAT_RGBA;
    CScratchFolder folder;
    const std::string path = folder.Path("a.png");
    ASSERT_TRUE(png_image_write_to_file(&png, path.c_str(), 0, rgba, 0, nullptr));
    HIMAGE image = ImgOpenSolo(path.c_str(), nullptr);
    ASSERT_NE(image, nullptr);
    auto canvas = Render(image);
    EXPECT_EQ(canvas->Pixel(0, 0), RGB(255, 255, 255));
    EXPECT_EQ(canvas->Pixel(1, 0), RGB(255, 127, 127));
    EXPECT_EQ(canvas->Pixel(2, 0), RGB(0, 0, 255));
    ImgClose(image);
}

// Writes a 4 x 1 GIF with colours black, red, green, blue, white and the given frames.
struct CGifFrame {
    int nLeft, nWidth;
    std::vector<GifPixelType> arrPixels;
    int nDisposal;
    int nTransparent;
};

void WriteGif(const std::string& path, const std::vector<CGifFrame>& frames) {
    int error = 0;
    GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
    ASSERT_NE(gif, nullptr);
    GifColorType colors[8] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    ColorMapObject* map = GifMakeMapObject(8, colors);
    EGifSetGifVersion(gif, true);
    ASSERT_EQ(EGifPutScreenDesc(gif, 4, 1, 3, 0, map), GIF_OK);
    for (const CGifFrame& frame : frames) {
        GraphicsControlBlock control{};
        control.DisposalMode = frame.nDisposal;
        control.TransparentColor = frame.nTransparent;
        GifByteType extension[4];
        const std::size_t length = EGifGCBToExtension(&control, extension);
        ASSERT_EQ(
            EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension),
            GIF_OK);
        ASSERT_EQ(EGifPutImageDesc(gif, frame.nLeft, 0, frame.nWidth, 1, false, nullptr), GIF_OK);
        std::vector<GifPixelType> line = frame.arrPixels;
        ASSERT_EQ(EGifPutLine(gif, line.data(), frame.nWidth), GIF_OK);
    }
    GifFreeMapObject(map);
    ASSERT_EQ(EGifCloseFile(gif, &error), GIF_OK);
}

TEST(GifFrames, ComposeWithDisposalAndTransparencyLikeABrowser) {
    CScratchFolder folder;
    const std::string path = folder.Path("a.gif");
    WriteGif(path, {
                       {0, 4, {1, 1, 1, 1}, DISPOSE_DO_NOT, NO_TRANSPARENT_COLOR},
                       {1, 2, {2, 0}, DISPOSE_PREVIOUS, 0},    // green, see-through
                       {2, 2, {3, 3}, DISPOSE_BACKGROUND, -1}, // on the first frame
                       {0, 1, {4}, DISPOSE_DO_NOT, -1},        // third frame cleared
                   });
    HIMAGE image = ImgOpenSolo(path.c_str(), nullptr);
    ASSERT_NE(image, nullptr);
    int pages = 0;
    ImgPageCount(image, &pages);
    ASSERT_EQ(pages, 4);
    const COLORREF R = RGB(255, 0, 0), G = RGB(0, 255, 0), B = RGB(0, 0, 255),
                   W = RGB(255, 255, 255);
    const std::vector<std::vector<COLORREF>> expected = {
        {R, R, R, R}, {R, G, R, R}, {R, R, B, B}, {W, R, W, W}};
    for (int page = 0; page < 4; ++page) {
        ASSERT_EQ(ImgSetPage(image, page), 1);
        auto canvas = Render(image);
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(canvas->Pixel(x, 0),
                      expected[static_cast<std::size_t>(page)][static_cast<std::size_t>(x)])
                << "page " << page << " x " << x;
    }
    // One table for all frames: the pages keep it as their palette.
    EXPECT_LE(KitImagePixels(image)->BitsPerPixel(), 8);
    ImgClose(image);
}
} // namespace

// What a damaged file leaves unfilled reads as zero, never as memory the process held before:
// the same file decodes to the same pixels whatever the heap held.
TEST(DamagedTiff, UnfilledSamplesNeverShowEarlierMemory) {
    const std::string file = "tiff/pillow/crash-0da013a13571cc8eb457a39fee8db18f8a3c7127.tif";
    auto decodeAfter = [&](unsigned char pattern) {
        // Freed blocks of every size full of the pattern, for the decoder's buffers to reuse.
        for (std::size_t size = 64; size <= (1u << 20); size *= 2)
            std::vector<unsigned char>(size, pattern);
        return RenderFile(file);
    };
    const std::unique_ptr<CTestCanvas> first = decodeAfter(0x55);
    const std::unique_ptr<CTestCanvas> second = decodeAfter(0xAA);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->Surface().bits, second->Surface().bits);
}
