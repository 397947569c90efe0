// SPDX-License-Identifier: GPL-3.0-or-later
// Rastella's exports for new pictures made from open ones: canvases, scaled copies, renderings,
// rotation, cropping, depth changes, the proportional fit and thumbnails. The work is the core's;
// each export hands its arguments on and gives the core's neutral result on failure.
#include "rastella/rastella.h"

#include "rastella/core/canvas.h"
#include "rastella/core/color_depth.h"
#include "rastella/core/thumbnail.h"
#include "rastella/core/transforms.h"

extern "C" {

HBITMAP CreateEmptyDIBSection(int width, int height, COLORREF background) {
    return rastella::CreateEmptyDIBSection(width, height, background);
}

HIMAGE Clone(HIMAGE image, int width, int height, int stretchMode, COLORREF background) {
    return rastella::Clone(image, width, height, stretchMode, background);
}

int StretchImage(HIMAGE* image, int width, int height, int ignored, int stretchMode,
                 COLORREF background) {
    return rastella::StretchImage(image, width, height, ignored, stretchMode, background);
}

HIMAGE Rasterize(HIMAGE image, int maxWidth, int maxHeight, COLORREF background) {
    return rastella::Rasterize(image, maxWidth, maxHeight, background);
}

HIMAGE InitImageRast(const char* path, int maxWidth, int maxHeight, COLORREF background) {
    return rastella::InitImageRast(path, maxWidth, maxHeight, background);
}

int Rotate(HIMAGE* image, double degrees, COLORREF fill) {
    return rastella::Rotate(image, degrees, fill);
}

BOOL CropImage(HIMAGE* image, int x1, int y1, int x2, int y2, int reductionOptions) {
    return rastella::CropImage(image, x1, y1, x2, y2, reductionOptions);
}

int ChangeColorDepth(HIMAGE* image, int bitsPerPixel, int reductionOptions) {
    return rastella::ChangeColorDepth(image, bitsPerPixel, reductionOptions);
}

BOOL CalculateProportionallyRect(int* width, int* height, int maxWidth, int maxHeight) {
    return rastella::CalculateProportionallyRect(width, height, maxWidth, maxHeight);
}

HIMAGE CreateThumbnailImage(HIMAGE* source, int maxWidth, int maxHeight, BOOL framed,
                            COLORREF background, BOOL screenDepth, BOOL force256,
                            int bitsPerPixel) {
    return rastella::CreateThumbnailImage(source, maxWidth, maxHeight, framed, background,
                                          screenDepth, force256, bitsPerPixel);
}

} // extern "C"
