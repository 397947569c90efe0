// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/encode/ppm_io.h"

#include "rastella/kit/encode/dib_rows.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// A unique_ptr skips its deleter when it holds null, so a failed fopen never reaches fclose, and
// every early return below closes the file.
struct CFileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, CFileCloser>;

} // namespace

std::unique_ptr<CDibSection> ReadPpm(const char* path) {
    FilePtr file(std::fopen(path, "rb"));
    int width = 0, height = 0, maximum = 0;
    // The fgetc eats the one whitespace byte that ends the header. A trailing space in the format
    // would skip further, swallowing first pixel bytes that happen to equal whitespace.
    if (!file || std::fscanf(file.get(), "P6 %d %d %d", &width, &height, &maximum) != 3 ||
        maximum != 255 || std::fgetc(file.get()) == EOF)
        return nullptr;
    auto picture = CreateDibSection(width, height, 24);
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * 3);
    for (int y = 0; picture && y < height; ++y) {
        // A file that ends early gives null rather than a half-filled picture.
        if (std::fread(rgb.data(), 1, rgb.size(), file.get()) != rgb.size())
            return nullptr;
        std::uint8_t* row = picture->Row(y);
        // PPM stores red first, the bitmap blue first: file bytes 10 20 30 land in the row as 30
        // 20 10.
        for (std::size_t i = 0; i < rgb.size(); i += 3) {
            row[i] = rgb[i + 2];
            row[i + 1] = rgb[i + 1];
            row[i + 2] = rgb[i];
        }
    }
    return picture;
}

bool WritePpm(const char* path, const CDibSection& picture) {
    FilePtr file(std::fopen(path, "wb"));
    if (!file)
        return false;
    std::fprintf(file.get(), "P6\n%d %d\n255\n", picture.Width(), picture.Height());
    std::vector<std::uint8_t> bgr(static_cast<std::size_t>(picture.Width()) * 3), rgb(bgr.size());
    for (int y = 0; y < picture.Height(); ++y) {
        ReadRowBgr(picture, y, bgr.data());
        for (std::size_t i = 0; i < bgr.size(); i += 3) {
            rgb[i] = bgr[i + 2];
            rgb[i + 1] = bgr[i + 1];
            rgb[i + 2] = bgr[i];
        }
        if (std::fwrite(rgb.data(), 1, rgb.size(), file.get()) != rgb.size())
            return false;
    }
    // Buffered bytes may fail only now, on a full disk for example, and CFileCloser drops the
    // result of fclose.
    return std::fflush(file.get()) == 0;
}

double Psnr(const CDibSection& a, const CDibSection& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return -1;
    std::vector<std::uint8_t> rowA(static_cast<std::size_t>(a.Width()) * 3), rowB(rowA.size());
    double sum = 0;
    for (int y = 0; y < a.Height(); ++y) {
        ReadRowBgr(a, y, rowA.data());
        ReadRowBgr(b, y, rowB.data());
        for (std::size_t i = 0; i < rowA.size(); ++i)
            sum += (rowA[i] - rowB[i]) * (rowA[i] - rowB[i]);
    }
    const double mse = sum / (3.0 * a.Width() * a.Height());
    // Equal pictures would divide by zero, so they report a fixed 99. A difference of 1 in every
    // sample gives a mean of 1 and 10 * log10(65025), about 48.13 dB.
    return mse == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mse);
}
