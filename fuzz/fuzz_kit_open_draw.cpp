// SPDX-License-Identifier: GPL-3.0-or-later
// Opens whatever bytes the fuzzer makes as an image file, describes it, pages through it, draws
// every page small and copies its pixels, as the programs would.
#include "platform/drawing/gdi_device_context.h"
#include "platform/drawing/gdi_objects.h"
#include "rastella/kit/kit.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {
// One file per fuzzing process, rewritten for every input. Named .tga so that the reader that
// goes by the extension gets its turn as well.
const std::string& InputPath() {
    static const std::string path = [] {
        char name[] = "/tmp/galvista-fuzz-XXXXXX.tga";
        const int fd = mkstemps(name, 4);
        if (fd < 0)
            std::abort();
        close(fd);
        return std::string(name);
    }();
    return path;
}

// Pixel work on pictures beyond this many pixels is left out: under the fuzzer's
// instrumentation a large bilevel fax page alone takes seconds, and such sizes find nothing
// that small ones do not.
constexpr long long kMaxFuzzPixels = 1 << 22;

void Exercise(HIMAGE image, HDC dc) {
    DWORD flags = 0;
    const BITMAPINFOHEADER* info = ImgGetInfo(image, &flags);
    if (!info || static_cast<long long>(info->biWidth) * info->biHeight > kMaxFuzzPixels)
        return;
    int pages = 0;
    ImgPageCount(image, &pages);
    for (int page = 0; page < pages && page < 4; ++page) {
        ImgSetPage(image, page);
        const RECT small{1, 1, 31, 23};
        ImgDrawImage(image, dc, &small, nullptr);
        const RECT crossing{-7, -5, 45, 30};
        ImgDrawImage(image, dc, &crossing, nullptr);
        if (HBITMAP copy = ImgGetDIB(image, 0, 0))
            DeleteObject(copy);
        ImgGetPalette(image);
    }
    ImgUnload(image, 1, 1, 1);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& path = InputPath();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP surface = CreateDibSection(32, 24, 24).release();
    SelectObject(dc, surface);
    if (HIMAGE image = ImgOpenSolo(path.c_str(), nullptr)) {
        Exercise(image, dc);
        ImgClose(image);
    }
    SelectObject(dc, static_cast<HBITMAP>(nullptr));
    DeleteObject(surface);
    DeleteDC(dc);
    return 0;
}
