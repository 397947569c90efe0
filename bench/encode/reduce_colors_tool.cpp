// SPDX-License-Identifier: GPL-3.0-or-later
// Whole-process stand-in for the kit's colour reduction, for comparison with other programs:
//   bench_reduce_colors IN.ppm OUT.ppm [COLOURS [OPTIONS]]   (default 256 colours, options 8)
#include "bench/encode/ppm_io.h"
#include "rastella/kit/encode/color_reduction.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s IN.ppm OUT.ppm [COLOURS [OPTIONS]]\n", argv[0]);
        return 2;
    }
    const auto picture = ReadPpm(argv[1]);
    if (!picture)
        return 1;
    const int colours = argc > 3 ? std::atoi(argv[3]) : 256;
    const int options = argc > 4 ? std::atoi(argv[4]) : 8;
    const auto reduced = ReduceColors(*picture, colours, options);
    return reduced && WritePpm(argv[2], *reduced) ? 0 : 1;
}
