// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit_rendering.h"

#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

std::unique_ptr<CTestCanvas> Render(HIMAGE image) {
    const BITMAPINFOHEADER* info = ImgGetInfo(image, nullptr);
    if (!info)
        return nullptr;
    // The canvas takes the size the header reports, so the rectangle below covers it exactly and
    // no scaling takes place.
    auto canvas = std::make_unique<CTestCanvas>(info->biWidth, info->biHeight);
    const RECT all{0, 0, info->biWidth, info->biHeight};
    // A return of 1 means drawn; any other value gives null, so callers can't mistake a blank
    // canvas for a picture.
    if (ImgDrawImage(image, canvas->Dc(), &all, nullptr) != 1)
        return nullptr;
    return canvas;
}

std::unique_ptr<CTestCanvas> RenderPath(const std::string& path) {
    HIMAGE image = ImgOpenSolo(path.c_str(), nullptr);
    if (!image)
        return nullptr;
    auto canvas = Render(image);
    // The image is closed even when Render gave null, and the canvas doesn't need it any more.
    ImgClose(image);
    return canvas;
}

std::unique_ptr<CTestCanvas> RenderScaled(const std::string& path, int width, int height) {
    HIMAGE image = ImgOpenSolo(path.c_str(), nullptr);
    if (!image)
        return nullptr;
    auto canvas = std::make_unique<CTestCanvas>(width, height);
    const RECT all{0, 0, width, height};
    const bool drawn = ImgDrawImage(image, canvas->Dc(), &all, nullptr) == 1;
    ImgClose(image);
    return drawn ? std::move(canvas) : nullptr;
}

double Psnr(const CDibSection& a, const CDibSection& b) {
    double squares = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x) {
            // The loops run over a's size, so b must be at least as large; ExpectDecodesLike
            // asserts equal sizes first.
            const COLORREF p = PixelOf(a, x, y), q = PixelOf(b, x, y);
            for (int shift : {0, 8, 16}) {
                // The second operand is made a double so that a negative difference doesn't wrap
                // round in unsigned arithmetic.
                const double d = ((p >> shift) & 0xFF) - double((q >> shift) & 0xFF);
                squares += d * d;
            }
        }
    // The mean runs over three channels per pixel. If each channel is off by 1 it is 1, giving 10
    // * log10(65025), about 48.1 dB; equal surfaces would divide by zero, hence the fixed 99.
    const double mse = squares / (3.0 * a.Width() * a.Height());
    return mse == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mse);
}

Bytes ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Stream buffer iterators copy raw bytes without skipping whitespace. A file that does not
    // open yields an empty vector.
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void ExpectDecodesLike(const std::string& path, const std::string& reference, int width, int height,
                       double maxMean, double minPsnr) {
    HIMAGE image = ImgOpenSolo(path.c_str(), nullptr);
    ASSERT_NE(image, nullptr);
    const BITMAPINFOHEADER* info = ImgGetInfo(image, nullptr);
    ASSERT_NE(info, nullptr);
    // The header is checked before ImgClose, while the image that info came from is still open.
    EXPECT_EQ(info->biWidth, width);
    EXPECT_EQ(info->biHeight, height);
    EXPECT_EQ(info->biBitCount, 24);
    auto decoded = Render(image);
    ImgClose(image);
    auto expected = RenderPath(reference);
    ASSERT_TRUE(decoded && expected);
    ASSERT_EQ(expected->Surface().Width(), width);
    ASSERT_EQ(expected->Surface().Height(), height);
    EXPECT_LE(MeanDifference(decoded->Surface(), expected->Surface()), maxMean);
    EXPECT_GE(Psnr(decoded->Surface(), expected->Surface()), minPsnr);
}
