// SPDX-License-Identifier: GPL-3.0-or-later
// Describing an open image, handing out its pixels and palette, paging, and keeping its pixels
// in memory or letting them go.
#include "rastella/kit/kit.h"

#include "rastella/kit/kit_guard.h"
#include "rastella/kit/kit_image_object.h"

const BITMAPINFOHEADER* ImgGetInfo(HIMAGE image, DWORD* flags) {
    return KitGuard<const BITMAPINFOHEADER*>(nullptr, [&]() -> const BITMAPINFOHEADER* {
        if (!image)
            return nullptr;
        const BITMAPINFOHEADER* info = image->Info();
        if (info && flags)
            *flags = image->IsVector() ? IMG_FLAG_VECTOR : 0;
        return info;
    });
}

HBITMAP ImgGetDIB(HIMAGE image, int /*reserved1*/, int /*reserved2*/) {
    return KitGuard<HBITMAP>(nullptr, [&]() -> HBITMAP {
        const CDibSection* pixels = image ? image->OwnSizePixels() : nullptr;
        return pixels ? CopyDibSection(*pixels).release() : nullptr;
    });
}

HBITMAP ImgGetHBitmap(HIMAGE image) {
    // The image's own bitmap, shared: it stays the image's and goes when the image does.
    return KitGuard<HBITMAP>(nullptr, [&]() -> HBITMAP {
        return image ? const_cast<HBITMAP>(image->OwnSizePixels()) : nullptr;
    });
}

HPALETTE ImgGetPalette(HIMAGE image) {
    return KitGuard<HPALETTE>(nullptr, [&] { return image ? image->Palette() : nullptr; });
}

int ImgPageCount(HIMAGE image, int* count) {
    if (!image || !count)
        return 0;
    *count = image->PageCount();
    return 1;
}

int ImgGetPage(HIMAGE image, int* page) {
    if (!image || !page)
        return 0;
    *page = image->Page();
    return 1;
}

int ImgSetPage(HIMAGE image, int page) {
    return KitGuard(0, [&] { return image && image->SelectPage(page) ? 1 : 0; });
}

int ImgProfileIgnored(HIMAGE image) {
    return image && image->ProfileIgnored() ? 1 : 0;
}

int ImgLoad(HIMAGE image, int /*reserved*/) {
    return KitGuard(0, [&] { return image && image->OwnSizePixels() ? 1 : 0; });
}

int ImgUnload(HIMAGE image, int /*pixels*/, int /*palette*/, int /*extra*/) {
    return KitGuard(0, [&] { return image && image->ReleasePixels() ? 1 : 0; });
}
