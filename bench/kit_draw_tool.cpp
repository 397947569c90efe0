// SPDX-License-Identifier: GPL-3.0-or-later
// Times one way of turning a photo into a thumbnail, in a process of its own so that its peak
// memory is its own:
//   scaled  open and draw into 100 x 75 (the kit picks a reduced decode)
//   full    open, decode at full size, then shrink the full pixels into 100 x 75
//   decode  open and decode at full size only
// Drawing runs get a thread each, so that no run draws on the reduced decode the kit keeps per
// thread from the run before; decodes at full size run on the main thread, warm.
// Usage: bench_kit_draw MODE REPEATS FILE
// Prints the best wall-clock and the best CPU milliseconds of REPEATS runs (CPU time is the
// steadier figure on a shared machine), and the process's peak memory above what it held before
// the first run, in MiB.
#include "platform/drawing/gdi_device_context.h"
#include "platform/drawing/gdi_resample.h"
#include "rastella/kit/kit.h"
#include "rastella/kit/kit_image.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <time.h>

namespace {
double CpuMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

long PeakKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

bool RunOnce(const std::string& mode, const char* path, HDC dc) {
    HIMAGE image = ImgOpenSolo(path, nullptr);
    if (!image)
        return false;
    const RECT thumbnail{0, 0, 100, 75};
    bool ok = false;
    if (mode == "scaled") {
        ok = ImgDrawImage(image, dc, &thumbnail, nullptr) != 0;
    } else {
        const CDibSection* pixels = KitImagePixels(image);
        ok = pixels != nullptr;
        if (ok && mode == "full") {
            const CSourceWindow all{0, 0, static_cast<double>(pixels->Width()),
                                    static_cast<double>(pixels->Height())};
            ok = ResampleDib(*pixels, all, *dc->m_pBitmap, thumbnail, thumbnail,
                             EResampleFilter::Smooth);
        }
    }
    ImgClose(image);
    return ok;
}
} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s scaled|full|decode REPEATS FILE\n", argv[0]);
        return 2;
    }
    const std::string mode = argv[1];
    const int repeats = std::max(1, std::atoi(argv[2]));
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP surface = CreateDibSection(100, 75, 24).release();
    SelectObject(dc, surface);
    const long before = PeakKiB();
    double bestWall = 1e300, bestCpu = 1e300;
    for (int i = 0; i < repeats; ++i) {
        const auto start = std::chrono::steady_clock::now();
        const double cpu = CpuMilliseconds();
        bool ok = false;
        if (mode == "decode") {
            ok = RunOnce(mode, argv[3], dc);
        } else {
            std::thread run([&] { ok = RunOnce(mode, argv[3], dc); });
            run.join();
        }
        if (!ok) {
            std::fprintf(stderr, "%s: cannot %s\n", argv[3], mode.c_str());
            return 1;
        }
        const std::chrono::duration<double, std::milli> took =
            std::chrono::steady_clock::now() - start;
        bestWall = std::min(bestWall, took.count());
        bestCpu = std::min(bestCpu, CpuMilliseconds() - cpu);
    }
    std::printf("%.1f %.1f %.1f\n", bestWall, bestCpu, (PeakKiB() - before) / 1024.0);
    SelectObject(dc, static_cast<HBITMAP>(nullptr));
    DeleteObject(surface);
    DeleteDC(dc);
    return 0;
}
