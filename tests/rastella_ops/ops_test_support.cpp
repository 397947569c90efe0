// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/rastella_ops/ops_test_support.h"

#include "tests/platform/test_canvas.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
// Makes the test images, reads single pixels back and saves and restores the global option
// variables. The guard's constructor and destructor both walk this list and match values by
// position, so an option variable added here is covered by both. The two text variables are
// handled apart from it, as copies of their buffers.
int* const g_arrIntVariables[] = {&LOSSY_QUALITY,     &COMPRESS,           &APPEND,
                                  &GIF_INTERLACE,     &PNG_FILTER,         &PNG_COMPRESS,
                                  &TIFF_COMPRESS,     &TIFF_COLORMODEL,    &TIFF_FILLORDER,
                                  &TIFF_ROWSPERSTRIP, &TIFF_NEWSUBFILETYPE};

void CopyText(char (&target)[1024], const std::string& text) {
    // Zeroing all 1024 bytes first removes leftovers of a longer text. At most 1023 are copied, so
    // the last byte stays zero.
    std::memset(target, 0, sizeof target);
    std::memcpy(target, text.data(), std::min(text.size(), sizeof target - 1));
}
} // namespace

HIMAGE NewImage(int width, int height, const std::function<COLORREF(int, int)>& color) {
    return InitImageBmp(MakePicture(width, height, color).release());
}

HIMAGE NewPhoto(int width, int height) {
    return NewImage(width, height, [=](int x, int y) {
        // Red runs from 0 to 255 across and green down; at a width of 64, x = 63 gives 63 * 255 /
        // 63 = 255. The maximum with 1 avoids dividing by zero for a single column or row.
        return RGB(x * 255 / std::max(1, width - 1), y * 255 / std::max(1, height - 1),
                   x < width / 2 ? 40 : 200);
    });
}

HIMAGE NewPaletteImage(int width, int height) {
    auto picture = CreateDibSection(width, height, 8);
    // RGBQUAD starts with blue, so entry 40 is blue 40, green 215 and red 24, since 280 wraps at
    // 256.
    for (int i = 0; i < 256; ++i)
        picture->palette.push_back(
            RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(255 - i), static_cast<BYTE>(i * 7), 0});
    picture->bmih.biClrUsed = 256;
    // At 32 x 16 the sum reaches 31 + 240 = 271, so the indexes cover 0 to 255 and then wrap.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture->Row(y)[x] = static_cast<std::uint8_t>((x + 16 * y) & 0xFF);
    return InitImageBmp(picture.release());
}

COLORREF ImagePixel(HIMAGE image, int x, int y) {
    // The bitmap from GetDib belongs to this function, which deletes it once the colour is read.
    HBITMAP pixels = GetDib(image);
    if (!pixels)
        return CLR_NONE_FILL;
    const COLORREF color = PixelOf(*pixels, x, y);
    DeleteObject(pixels);
    return color;
}

// The length is bounded because a test may fill a buffer to its end without a terminating zero.
COptionVariablesGuard::COptionVariablesGuard()
    : m_strArtist(TIFF_ARTIST, strnlen(TIFF_ARTIST, sizeof TIFF_ARTIST)),
      m_strCopyright(TIFF_COPYRIGHT, strnlen(TIFF_COPYRIGHT, sizeof TIFF_COPYRIGHT)) {
    for (int* variable : g_arrIntVariables)
        m_arrInts.push_back(*variable);
}

COptionVariablesGuard::~COptionVariablesGuard() {
    for (std::size_t i = 0; i < m_arrInts.size(); ++i)
        *g_arrIntVariables[i] = m_arrInts[i];
    CopyText(TIFF_ARTIST, m_strArtist);
    CopyText(TIFF_COPYRIGHT, m_strCopyright);
}

bool FileExists(const std::string& path) {
    // With an error code the check answers false on a failure instead of throwing.
    std::error_code ignored;
    return fs::exists(path, ignored);
}
