// SPDX-License-Identifier: GPL-3.0-or-later
// Rastella's exports for image handles: opening, describing, releasing, paging, keeping pixels
// in memory and the clipboard. Each returns its neutral result on failure and lets nothing
// escape to the caller.
#include "rastella/rastella.h"

#include "rastella/core/image_basics.h"
#include "rastella/kit/kit.h"

namespace {
// The kit's header of the image, with its flag word; null when it gives none.
const BITMAPINFOHEADER* ImageInfo(HIMAGE image, DWORD& flags) {
    // Cleared first, so the caller reads 0 rather than an indeterminate value if ImgGetInfo leaves
    // the flags unwritten.
    flags = 0;
    return ImgGetInfo(image, &flags);
}

// Shared by GetNumBits and GetNumColors: field picks one member out of the header and the result
// is cast to int, whatever the member's own type. A null image, a missing header and an exception
// all give 0, so callers cannot tell these from a field that holds 0.
template <typename Field> int HeaderField(HIMAGE image, Field field) {
    if (!image)
        return 0;
    try {
        DWORD flags = 0;
        const BITMAPINFOHEADER* info = ImageInfo(image, flags);
        return info ? static_cast<int>(field(*info)) : 0;
    } catch (...) {
        return 0;
    }
}
} // namespace

extern "C" {

HIMAGE InitImageFile(const char* path) {
    return rastella::InitImageFile(path);
}

HIMAGE InitImageDib(HGLOBAL packedDib) {
    try {
        // The kit must report 1 from ImgInit before it is handed the DIB; any other result gives
        // null without ImgFromDIB being called.
        return ImgInit() == 1 ? ImgFromDIB(packedDib) : nullptr;
    } catch (...) {
        return nullptr;
    }
}

HIMAGE InitImageBmp(HBITMAP dibSection) {
    return rastella::InitImageBmp(dibSection);
}

HIMAGE ImageFromClipboard(void) {
    try {
        return ImgInit() == 1 ? ImgFromClipboard() : nullptr;
    } catch (...) {
        return nullptr;
    }
}

void ImageToClipboard(HIMAGE image) {
    try {
        if (image)
            ImgToClipboard(image);
    } catch (...) {
    }
}

// Tests the handle's value only and does not ask the kit, so a non-null handle gives TRUE even
// after the image was closed.
BOOL IsLoaded(HIMAGE image) {
    return image ? TRUE : FALSE;
}

BOOL IsValidAddress(HIMAGE image) {
    return image ? TRUE : FALSE;
}

int IsVectorImage(HIMAGE image) {
    return rastella::IsVectorImage(image);
}

int GetWidth(HIMAGE image) {
    return rastella::GetWidth(image);
}

int GetHeight(HIMAGE image) {
    return rastella::GetHeight(image);
}

int GetNumBits(HIMAGE image) {
    return HeaderField(image, [](const BITMAPINFOHEADER& h) { return h.biBitCount; });
}

int GetNumColors(HIMAGE image) {
    // Passed on as the header holds it: a 0 stays 0 and no count is worked out from biBitCount.
    return HeaderField(image, [](const BITMAPINFOHEADER& h) { return h.biClrUsed; });
}

HPALETTE GetPalette(HIMAGE image) {
    return ImgGetPalette(image);
}

HBITMAP GetDib(HIMAGE image) {
    return image ? ImgGetDIB(image, 0, 0) : nullptr;
}

HBITMAP GetHBitmap(HIMAGE image) {
    return image ? ImgGetHBitmap(image) : nullptr;
}

void DeleteImage(HIMAGE image) {
    rastella::DeleteImage(image);
}

// Takes the handle's address so that it can null the caller's variable, which DeleteImage, given a
// copy, cannot do. The variable is cleared even when ImgClose throws, so a second call finds null
// and closes nothing.
void DeleteImagePointer(HIMAGE* image) {
    if (!image)
        return;
    try {
        if (*image)
            ImgClose(*image);
    } catch (...) {
    }
    *image = nullptr;
}

int LoadImageIntoMemory(HIMAGE* image) {
    // Only a kit result of exactly 1 counts as success; every other value becomes 0.
    return image && ImgLoad(*image, 0) == 1 ? 1 : 0;
}

int UnLoadImageFromMemory(HIMAGE* image) {
    return image && ImgUnload(*image, 1, 1, 1) == 1 ? 1 : 0;
}

int GetPageCount(HIMAGE image) {
    int count = 0;
    try {
        if (image)
            ImgPageCount(image, &count);
    } catch (...) {
        return 0;
    }
    return count;
}

int GetPage(HIMAGE image, int fallback) {
    // Preset so that a null image, or a kit call that writes nothing, yields the fallback:
    // GetPage(nullptr, 3) returns 3.
    int page = fallback;
    try {
        if (image)
            ImgGetPage(image, &page);
    } catch (...) {
        return fallback;
    }
    return page;
}

void SetPage(HIMAGE image, int page) {
    try {
        if (image)
            ImgSetPage(image, page);
    } catch (...) {
    }
}

void Delay(void) {}

int Empty(void) {
    return 0;
}

} // extern "C"
