// SPDX-License-Identifier: GPL-3.0-or-later
#include "reference_png.h"

#include <cmath>
#include <cstring>

#include <png.h>

// Brings reference PNGs and kit bitmaps into one tightly packed R G B form, so that the corpus
// test can compare them byte by byte. ReadReferencePng supplies the expected side and RgbOf the
// decoded side; CropOf or BoxMeanOf then cuts or shrinks the decoded one to the reference's size,
// and PsnrOf scores the pair. The functions share no state and do not check that two pictures
// match in size, so the caller compares sizes before scoring.
std::optional<CRgbPicture> ReadReferencePng(const std::string& path) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return std::nullopt;
    // With RGBA asked for, libpng converts grey, RGB and palette files to four bytes a pixel. It
    // must be set before PNG_IMAGE_SIZE, which computes from it.
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> rgba(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    CRgbPicture picture;
    picture.nWidth = static_cast<int>(image.width);
    picture.nHeight = static_cast<int>(image.height);
    const std::size_t count = static_cast<std::size_t>(image.width) * image.height;
    picture.arrPixels.resize(count * 3);
    for (std::size_t i = 0; i < count; ++i) {
        // Composing over white rounds to nearest: value 100 at alpha 128 gives (12800 + 32385 +
        // 127) / 255 = 177, and alpha 0 gives 255.
        const int a = rgba[i * 4 + 3];
        for (int c = 0; c < 3; ++c)
            picture.arrPixels[i * 3 + c] =
                static_cast<std::uint8_t>((rgba[i * 4 + c] * a + 255 * (255 - a) + 127) / 255);
    }
    return picture;
}

CRgbPicture RgbOf(const CDibSection& dib) {
    CRgbPicture picture;
    picture.nWidth = dib.Width();
    picture.nHeight = dib.Height();
    picture.arrPixels.resize(static_cast<std::size_t>(picture.nWidth) * picture.nHeight * 3);
    const int bits = dib.BitsPerPixel();
    for (int y = 0; y < picture.nHeight; ++y) {
        const std::uint8_t* row = dib.Row(y);
        for (int x = 0; x < picture.nWidth; ++x) {
            std::uint8_t* out =
                picture.arrPixels.data() + (static_cast<std::size_t>(y) * picture.nWidth + x) * 3;
            if (bits >= 24) {
                // Pixels are stored B G R, hence the swap; bits / 8 also steps over a fourth byte.
                const std::uint8_t* p = row + static_cast<std::size_t>(x) * (bits / 8);
                out[0] = p[2];
                out[1] = p[1];
                out[2] = p[0];
                continue;
            }
            // The leftmost pixel sits in the highest bits: at 4 bits, x = 3 reads byte 1 with
            // shift (2 - 1 - 1) * 4 = 0.
            const int perByte = 8 / bits;
            const int index =
                (row[x / perByte] >> ((perByte - 1 - x % perByte) * bits)) & ((1 << bits) - 1);
            // An index past the end of the palette becomes black instead of an out-of-range read.
            const RGBQUAD c = static_cast<std::size_t>(index) < dib.palette.size()
                                  ? dib.palette[static_cast<std::size_t>(index)]
                                  : RGBQUAD{};
            out[0] = c.rgbRed;
            out[1] = c.rgbGreen;
            out[2] = c.rgbBlue;
        }
    }
    return picture;
}

CRgbPicture CropOf(const CRgbPicture& picture, int x, int y, int width, int height) {
    CRgbPicture crop;
    crop.nWidth = width;
    crop.nHeight = height;
    crop.arrPixels.resize(static_cast<std::size_t>(width) * height * 3);
    for (int row = 0; row < height; ++row)
        std::memcpy(crop.arrPixels.data() + static_cast<std::size_t>(row) * width * 3,
                    picture.At(x, y + row), static_cast<std::size_t>(width) * 3);
    return crop;
}

CRgbPicture BoxMeanOf(const CRgbPicture& picture, int factor) {
    CRgbPicture mean;
    // Columns and rows that fill no whole box are dropped, so the sums below stay inside the
    // picture.
    mean.nWidth = picture.nWidth / factor;
    mean.nHeight = picture.nHeight / factor;
    mean.arrPixels.resize(static_cast<std::size_t>(mean.nWidth) * mean.nHeight * 3);
    const int area = factor * factor;
    for (int y = 0; y < mean.nHeight; ++y)
        for (int x = 0; x < mean.nWidth; ++x)
            for (int c = 0; c < 3; ++c) {
                int sum = 0;
                for (int dy = 0; dy < factor; ++dy)
                    for (int dx = 0; dx < factor; ++dx)
                        sum += picture.At(x * factor + dx, y * factor + dy)[c];
                // Doubling rounds halves up in integers: factor 2 and sum 10 give (20 + 4) / 8 = 3
                // for a mean of 2.5.
                mean.arrPixels[(static_cast<std::size_t>(y) * mean.nWidth + x) * 3 + c] =
                    static_cast<std::uint8_t>((2 * sum + area) / (2 * area));
            }
    return mean;
}

double PsnrOf(const CRgbPicture& first, const CRgbPicture& second) {
    double sum = 0;
    for (std::size_t i = 0; i < first.arrPixels.size(); ++i) {
        const double d = static_cast<double>(first.arrPixels[i]) - second.arrPixels[i];
        sum += d * d;
    }
    // Identical pictures would otherwise divide by a zero error below.
    if (sum == 0 || first.arrPixels.empty())
        return 99;
    const double mse = sum / static_cast<double>(first.arrPixels.size());
    return 10.0 * std::log10(255.0 * 255.0 / mse);
}
