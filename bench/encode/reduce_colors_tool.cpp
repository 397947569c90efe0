// SPDX-License-Identifier: GPL-3.0-or-later
// Whole-process stand-in for the kit's colour reduction, for comparison with other programs:
//   bench_reduce_colors reduce IN.ppm OUT.ppm [COLOURS [OPTIONS]]   (default 256 colours, 8)
//   bench_reduce_colors psnr A.ppm B.ppm                             prints the PSNR in dB
#include "rastella/kit/encode/color_reduction.h"
#include "rastella/kit/encode/dib_rows.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct CFileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, CFileCloser>;

// Binary PPM with a maximum of 255, read into a 24-bit picture.
std::unique_ptr<CDibSection> ReadPpm(const char* path) {
    FilePtr file(std::fopen(path, "rb"));
    int width = 0, height = 0, maximum = 0;
    if (!file || std::fscanf(file.get(), "P6 %d %d %d", &width, &height, &maximum) != 3 ||
        maximum != 255 || std::fgetc(file.get()) == EOF)
        return nullptr;
    auto picture = CreateDibSection(width, height, 24);
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * 3);
    for (int y = 0; picture && y < height; ++y) {
        if (std::fread(rgb.data(), 1, rgb.size(), file.get()) != rgb.size())
            return nullptr;
        std::uint8_t* row = picture->Row(y);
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
    return std::fflush(file.get()) == 0;
}

int Psnr(const char* first, const char* second) {
    const auto a = ReadPpm(first), b = ReadPpm(second);
    if (!a || !b || a->Width() != b->Width() || a->Height() != b->Height())
        return 1;
    double sum = 0;
    for (int y = 0; y < a->Height(); ++y) {
        const std::uint8_t *ra = a->Row(y), *rb = b->Row(y);
        for (int i = 0; i < a->Width() * 3; ++i)
            sum += (ra[i] - rb[i]) * (ra[i] - rb[i]);
    }
    const double mse = sum / (3.0 * a->Width() * a->Height());
    std::printf("%.3f\n", mse == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mse));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && std::strcmp(argv[1], "psnr") == 0)
        return Psnr(argv[2], argv[3]);
    if (argc < 4 || std::strcmp(argv[1], "reduce") != 0) {
        std::fprintf(stderr, "usage: %s reduce IN.ppm OUT.ppm [COLOURS [OPTIONS]] | psnr A B\n",
                     argv[0]);
        return 2;
    }
    const auto picture = ReadPpm(argv[2]);
    if (!picture)
        return 1;
    const int colours = argc > 4 ? std::atoi(argv[4]) : 256;
    const int options = argc > 5 ? std::atoi(argv[5]) : 8;
    const auto reduced = ReduceColors(*picture, colours, options);
    return reduced && WritePpm(argv[3], *reduced) ? 0 : 1;
}
