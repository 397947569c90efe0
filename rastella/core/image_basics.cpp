// SPDX-License-Identifier: GPL-3.0-or-later
#include "rastella/core/image_basics.h"

#include "platform/drawing/gdi_device_context.h"
#include "rastella/kit/kit.h"

#include <algorithm>
#include <climits>

namespace rastella {

namespace {
// Puts a plain C-like face on the kit's image handles: each kit call made for an exported function
// runs inside a try block, so callers only test for 0 or null. Size and kind queries read the
// kit's header and flags afresh through Info, which has no try block of its own and relies on its
// callers' handlers. DrawImage and DrawImageEx share DrawWith, which works out the target
// rectangle and sets the stretch mode before running the kit draw it was handed.
const BITMAPINFOHEADER* Info(HIMAGE image, DWORD& flags) {
    flags = 0;
    return image ? ImgGetInfo(image, &flags) : nullptr;
}

// Saturates instead of wrapping: x = 2147483647 with a width of 10 gives 2147483657, which is held
// at 2147483647.
LONG ClampToLong(long long value) {
    return static_cast<LONG>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}
} // namespace

HIMAGE InitImageFile(const char* path) {
    try {
        return ImgInit() == 1 ? ImgOpenSolo(path, nullptr) : nullptr;
    } catch (...) {
        return nullptr;
    }
}

HIMAGE InitImageBmp(HBITMAP dibSection) {
    try {
        return ImgFromDIBSection(dibSection);
    } catch (...) {
        return nullptr;
    }
}

// CImageCloser calls this from a noexcept operator, where an exception getting out would end the
// program.
void DeleteImage(HIMAGE image) {
    try {
        if (image)
            ImgClose(image);
    } catch (...) {
    }
}

int IsVectorImage(HIMAGE image) {
    try {
        DWORD flags = 0;
        Info(image, flags);
        // The masked bit is returned as it stands, so compare with 0 and not with 1.
        return image ? static_cast<int>(flags & IMG_FLAG_VECTOR) : 0;
    } catch (...) {
        return 0;
    }
}

int ProfileIgnored(HIMAGE image) {
    try {
        return image ? ImgProfileIgnored(image) : 0;
    } catch (...) {
        return 0;
    }
}

int GetWidth(HIMAGE image) {
    try {
        DWORD flags = 0;
        const BITMAPINFOHEADER* info = Info(image, flags);
        return info ? info->biWidth : 0;
    } catch (...) {
        return 0;
    }
}

int GetHeight(HIMAGE image) {
    try {
        DWORD flags = 0;
        const BITMAPINFOHEADER* info = Info(image, flags);
        return info ? info->biHeight : 0;
    } catch (...) {
        return 0;
    }
}

namespace {
// Draws with the kit's plain or effect draw into the rectangle at (x, y): the size given, or
// where a size is not positive the image's own size less one pixel, as callers of this library
// have always had it. Raster images get the stretch mode set first; drawings leave it alone.
template <typename KitDraw>
int DrawWith(HIMAGE image, HDC dc, int x, int y, int width, int height, int stretchMode,
             KitDraw draw) {
    if (!image || !dc)
        return 0;
    try {
        RECT rect;
        rect.left = x;
        rect.top = y;
        // The sum is made in 64 bits because x + width can overflow an int. With x = 10, a width
        // of 50 gives 60, while a width of 0 on a 50-pixel image gives 59.
        rect.right =
            ClampToLong(width > 0 ? static_cast<long long>(x) + width
                                  : static_cast<long long>(x) + rastella::GetWidth(image) - 1);
        rect.bottom =
            ClampToLong(height > 0 ? static_cast<long long>(y) + height
                                   : static_cast<long long>(y) + rastella::GetHeight(image) - 1);
        if (!rastella::IsVectorImage(image))
            SetStretchBltMode(dc, stretchMode);
        return draw(rect);
    } catch (...) {
        return 0;
    }
}
} // namespace

int DrawImage(HIMAGE image, HDC dc, int x, int y, int width, int height, int stretchMode) {
    return DrawWith(image, dc, x, y, width, height, stretchMode, [&](const RECT& rect) {
        // Any nonzero answer from the kit counts as drawn here.
        return ImgDrawImage(image, dc, &rect, nullptr) != 0 ? 1 : 0;
    });
}

int DrawImageEx(HIMAGE image, HDC dc, int x, int y, int width, int height, int stretchMode) {
    return DrawWith(image, dc, x, y, width, height, stretchMode, [&](const RECT& rect) {
        return ImgDrawImageFX(image, dc, &rect, nullptr, 13, 10, 10, 0, 0, 0, 0) == 1 ? 1 : 0;
    });
}

} // namespace rastella
