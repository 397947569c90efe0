// SPDX-License-Identifier: GPL-3.0-or-later
// Whole-process stand-in for the kit's scaled drawing, for comparison with other programs:
//   bench_shrink shrink IN.ppm OUT.ppm WIDTH HEIGHT   the kit's smooth filter
//   bench_shrink area IN.ppm OUT.ppm WIDTH HEIGHT     exact area average (whole-number factors)
//   bench_shrink crop IN.ppm OUT.ppm WIDTH HEIGHT     the centre of the picture
#include "bench/encode/ppm_io.h"
#include "platform/drawing/gdi_resample.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

std::unique_ptr<CDibSection> Shrink(const CDibSection& picture, int width, int height) {
    auto target = CreateDibSection(width, height, 24);
    const CSourceWindow window{0, 0, static_cast<double>(picture.Width()),
                               static_cast<double>(picture.Height())};
    const RECT whole{0, 0, width, height};
    if (!target || !ResampleDib(picture, window, *target, whole, whole, EResampleFilter::Smooth))
        return nullptr;
    return target;
}

// Each target pixel is the mean of the block of source pixels it covers exactly.
std::unique_ptr<CDibSection> AreaAverage(const CDibSection& picture, int width, int height) {
    if (picture.Width() % width != 0 || picture.Height() % height != 0)
        return nullptr;
    const int fx = picture.Width() / width, fy = picture.Height() / height;
    auto target = CreateDibSection(width, height, 24);
    std::vector<int> sums(static_cast<std::size_t>(width) * 3);
    for (int y = 0; target && y < height; ++y) {
        std::fill(sums.begin(), sums.end(), 0);
        for (int sy = y * fy; sy < (y + 1) * fy; ++sy) {
            const std::uint8_t* row = picture.Row(sy);
            for (int x = 0; x < width * fx; ++x)
                for (int ch = 0; ch < 3; ++ch)
                    sums[static_cast<std::size_t>(x / fx) * 3 + ch] += row[x * 3 + ch];
        }
        const int count = fx * fy;
        for (std::size_t i = 0; i < sums.size(); ++i)
            target->Row(y)[i] = static_cast<std::uint8_t>((sums[i] + count / 2) / count);
    }
    return target;
}

std::unique_ptr<CDibSection> Crop(const CDibSection& picture, int width, int height) {
    if (width > picture.Width() || height > picture.Height())
        return nullptr;
    auto target = CreateDibSection(width, height, 24);
    const int left = (picture.Width() - width) / 2, top = (picture.Height() - height) / 2;
    for (int y = 0; target && y < height; ++y)
        std::memcpy(target->Row(y), picture.Row(top + y) + left * 3,
                    static_cast<std::size_t>(width) * 3);
    return target;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: %s shrink|area|crop IN.ppm OUT.ppm WIDTH HEIGHT\n", argv[0]);
        return 2;
    }
    const auto picture = ReadPpm(argv[2]);
    const int width = std::atoi(argv[4]), height = std::atoi(argv[5]);
    if (!picture || width <= 0 || height <= 0)
        return 1;
    std::unique_ptr<CDibSection> result;
    if (std::strcmp(argv[1], "shrink") == 0)
        result = Shrink(*picture, width, height);
    else if (std::strcmp(argv[1], "area") == 0)
        result = AreaAverage(*picture, width, height);
    else if (std::strcmp(argv[1], "crop") == 0)
        result = Crop(*picture, width, height);
    return result && WritePpm(argv[3], *result) ? 0 : 1;
}
