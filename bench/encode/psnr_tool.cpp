// SPDX-License-Identifier: GPL-3.0-or-later
// bench_psnr A.ppm B.ppm: prints the peak signal-to-noise ratio of two pictures in dB.
#include "bench/encode/ppm_io.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s A.ppm B.ppm\n", argv[0]);
        return 2;
    }
    const auto a = ReadPpm(argv[1]), b = ReadPpm(argv[2]);
    if (!a || !b || a->Width() != b->Width() || a->Height() != b->Height())
        return 1;
    std::printf("%.3f\n", Psnr(*a, *b));
    return 0;
}
