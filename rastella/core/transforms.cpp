// SPDX-License-Identifier: GPL-3.0-or-later
#include "rastella/core/transforms.h"

#include "platform/drawing/gdi_device_context.h"
#include "rastella/core/canvas.h"
#include "rastella/core/image_basics.h"
#include "rastella/kit/kit.h"

#include <climits>
#include <cmath>

namespace rastella {

namespace {
// Stores a new image in the caller's variable in place of the old one, which is closed.
int Replace(HIMAGE* image, HIMAGE replacement) {
    // Tested before the old image is closed, so a failed operation leaves the caller's image open
    // and still in its variable.
    if (!replacement)
        return 0;
    rastella::DeleteImage(*image);
    *image = replacement;
    return 1;
}

bool FitsInt(double value) {
    // The limits lie one beyond the int range because the later cast drops the fraction:
    // 2147483647.5 still fits, 2147483648.0 does not.
    return std::isfinite(value) && value > INT_MIN - 1.0 && value < INT_MAX + 1.0;
}
} // namespace

HIMAGE Clone(HIMAGE image, int width, int height, int stretchMode, COLORREF background) {
    if (!image)
        return nullptr;
    try {
        if (width == -1)
            width = rastella::GetWidth(image);
        if (height == -1)
            height = rastella::GetHeight(image);
        CBitmapPtr canvas = rastella::NewCanvas(width, height, background);
        const CDcPtr dc = NewMemoryDc();
        if (!canvas || !dc)
            return nullptr;
        {
            // The inner block puts the old bitmap back before WrapCanvas, which needs a canvas
            // that is selected nowhere. On the early return too, the selection is undone before
            // the context and canvas are deleted.
            const CSelection<CDibSection> selected(dc.get(), canvas.get());
            if (!rastella::DrawImage(image, dc.get(), 0, 0, width, height, stretchMode))
                return nullptr;
        }
        return rastella::WrapCanvas(std::move(canvas));
    } catch (...) {
        return nullptr;
    }
}

int StretchImage(HIMAGE* image, int width, int height, int /*ignored*/, int stretchMode,
                 COLORREF background) {
    // Clone would read -1 as the image's own size, so such sizes are turned away first.
    if (!image || !*image || width <= 0 || height <= 0)
        return 0;
    return Replace(image, rastella::Clone(*image, width, height, stretchMode, background));
}

HIMAGE Rasterize(HIMAGE image, int maxWidth, int maxHeight, COLORREF background) {
    if (!GdiFlush() || !image)
        return nullptr;
    try {
        // Left at -1 when a maximum is not positive, which makes Clone use the image's own size.
        int width = -1;
        int height = -1;
        if (maxWidth > 0 && maxHeight > 0) {
            const int w = rastella::GetWidth(image);
            const int h = rastella::GetHeight(image);
            width = w;
            height = h;
            if (w > maxWidth || h > maxHeight) {
                const double rx = static_cast<double>(maxWidth) / w;
                const double ry = static_cast<double>(maxHeight) / h;
                // The smaller ratio keeps both sides within the maxima: 800 x 600 into 400 x 400
                // has ratios 0.5 and about 0.67, and 0.5 gives 400 x 300.
                const double scale = rx <= ry ? rx : ry;
                width = static_cast<int>(w * scale);
                height = static_cast<int>(h * scale);
            }
        }
        return rastella::Clone(image, width, height, COLORONCOLOR, background);
    } catch (...) {
        return nullptr;
    }
}

HIMAGE InitImageRast(const char* path, int maxWidth, int maxHeight, COLORREF background) {
    HIMAGE image = rastella::InitImageFile(path);
    // A raster image goes straight to the caller, so the maxima and background matter only for
    // drawings.
    if (!image || !rastella::IsVectorImage(image))
        return image;
    // Closes the drawing on return, whether or not Rasterize could make its copy.
    const CImagePtr drawing(image);
    return rastella::Rasterize(drawing.get(), maxWidth, maxHeight, background);
}

int Rotate(HIMAGE* image, double degrees, COLORREF fill) {
    // An angle with no value turns nothing; whole turns are dropped first so that any finite
    // angle reaches the kit as a count of hundredths it can hold.
    const double hundredths = degrees * 100.0;
    if (!image || !*image || !std::isfinite(hundredths))
        return 0;
    try {
        // The remainder keeps its sign, so -450 degrees becomes -9000 and still turns the other
        // way. Rounding comes last: 450.126 degrees is 45012.6 hundredths, leaves 9012.6 and is
        // passed as 9013.
        const long turn = std::lround(std::fmod(hundredths, 36000.0));
        return Replace(image, ImgRotate(*image, static_cast<int>(turn), fill));
    } catch (...) {
        return 0;
    }
}

BOOL CalculateProportionallyRect(int* width, int* height, int maxWidth, int maxHeight) {
    if (!width || !height)
        return FALSE;
    // The narrowing to float decides the result: 640 / 100 is held as about 6.4000001, so 640
    // divided by it falls just short of 100 and is cut to 99.
    const float rx = static_cast<float>(static_cast<double>(*width) / maxWidth);
    const float ry = static_cast<float>(static_cast<double>(*height) / maxHeight);
    // The larger ratio is the tighter side, and one below 1 enlarges: 50 x 25 into 100 x 100 has
    // ratios 0.5 and 0.25, giving 100 x 50.
    const float factor = rx > ry ? rx : ry;
    const double newWidth = std::trunc(*width / static_cast<double>(factor));
    const double newHeight = std::trunc(*height / static_cast<double>(factor));
    // Both results are checked before either is stored, so a refusal changes neither. A 0 x 0 size
    // with positive maxima ends here, as 0 / 0 is not a number.
    if (!FitsInt(newWidth) || !FitsInt(newHeight))
        return FALSE;
    *width = static_cast<int>(newWidth);
    *height = static_cast<int>(newHeight);
    return TRUE;
}

} // namespace rastella
