// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The handle operations the transforms and saving build on, with the semantics of the exports
// of the same names: each gives its neutral result on failure and lets nothing escape. Safe to
// call from several threads as long as each handle is used by one thread at a time.

#include "rastella/rastella.h"

#include <memory>
#include <utility>

namespace rastella {

// Null unless the kit starts (ImgInit gives 1) and recognises the file.
HIMAGE InitImageFile(const char* path);
// A new image that owns the bitmap from then on; null (the bitmap still the caller's) otherwise.
HIMAGE InitImageBmp(HBITMAP dibSection);
void DeleteImage(HIMAGE image);
// 8 for a drawing rendered at draw time, 0 for a raster image or a null handle.
int IsVectorImage(HIMAGE image);
// 1 when the image's file carries a colour profile that could not be used, so its colours are
// shown as stored; 0 otherwise or for a null handle.
int ProfileIgnored(HIMAGE image);
int GetWidth(HIMAGE image);
int GetHeight(HIMAGE image);
// Draws the whole image scaled into (x, y, x + width, y + height); a size that is not positive
// stands for the image's own size less one pixel. Raster images get the stretch mode set first.
// 1 when drawn, else 0.
int DrawImage(HIMAGE image, HDC dc, int x, int y, int width, int height, int stretchMode);
// The same through the kit's effect draw, which must report exactly 1.
int DrawImageEx(HIMAGE image, HDC dc, int x, int y, int width, int height, int stretchMode);

struct CImageCloser {
    void operator()(HIMAGE image) const noexcept { rastella::DeleteImage(image); }
};
// An image this code owns and must close.
using CImagePtr = std::unique_ptr<CKitImage, CImageCloser>;

// Runs an operation that works on the address of a handle (it may close the image and store
// another, or none) on an owned image; the owner holds whatever the variable ends up with, also
// when the operation throws.
template <typename... Params, typename... Args>
int ChangeInPlace(CImagePtr& image, int (*operation)(HIMAGE*, Params...), Args&&... args) {
    struct CHoldAgain {
        CImagePtr& m_owner;
        HIMAGE m_raw;
        ~CHoldAgain() { m_owner.reset(m_raw); }
    } held{image, image.release()};
    return operation(&held.m_raw, std::forward<Args>(args)...);
}

} // namespace rastella
