// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing an image scaled into a rectangle of a device context's bitmap. The pixels come from
// the cheapest decode that still covers the rectangle; the resampling is smooth whatever the
// context's stretch mode, so thumbnails never show the aliasing of dropped pixels.
#include "rastella/kit/kit.h"

#include "platform/drawing/gdi_device_context.h"
#include "platform/drawing/gdi_resample.h"
#include "rastella/kit/color_profile.h"
#include "rastella/kit/kit_guard.h"
#include "rastella/kit/kit_image_object.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {
// The part of target's rectangle that a drawing wrote, converted to sRGB in place.
void ConvertDrawnPixels(const CSrgbConversion& conversion, CDibSection& target,
                        const RECT& destination) {
    const int bytesPerPixel = target.BitsPerPixel() / 8;
    const LONG left = std::max<LONG>(destination.left, 0);
    const LONG right = std::min<LONG>(destination.right, target.Width());
    const LONG top = std::max<LONG>(destination.top, 0);
    const LONG bottom = std::min<LONG>(destination.bottom, target.Height());
    if (left >= right)
        return;
    for (LONG y = top; y < bottom; ++y)
        ConvertBgrPixels(conversion,
                         target.Row(static_cast<int>(y)) +
                             static_cast<std::size_t>(left) *
                                 static_cast<std::size_t>(bytesPerPixel),
                         static_cast<std::size_t>(right - left), bytesPerPixel);
}

int Draw(HIMAGE image, HDC dc, const RECT* destination, const RECT* source) {
    if (!image || !dc || !destination || !dc->m_pBitmap)
        return 0;
    const int targetBits = dc->m_pBitmap->BitsPerPixel();
    if (targetBits != 24 && targetBits != 32)
        return 0;
    const long long width = static_cast<long long>(destination->right) - destination->left;
    const long long height = static_cast<long long>(destination->bottom) - destination->top;
    if (width <= 0 || height <= 0 || width > INT_MAX || height > INT_MAX)
        return 0;
    const CImageHeader* header = image->Header();
    if (!header)
        return 0;
    // The part of the image to show, in its own pixels: all of it unless a source is given.
    RECT part{0, 0, header->nWidth, header->nHeight};
    if (source) {
        part.left = std::max<LONG>(source->left, 0);
        part.top = std::max<LONG>(source->top, 0);
        part.right = std::min<LONG>(source->right, header->nWidth);
        part.bottom = std::min<LONG>(source->bottom, header->nHeight);
        if (part.left >= part.right || part.top >= part.bottom)
            return 0;
    }
    const double partWidth = part.right - part.left;
    const double partHeight = part.bottom - part.top;
    // Decode big enough that the part still spans the destination rectangle, twice over for a
    // raster image: the area averaging that follows needs a factor of two to keep a full
    // decode's sharpness. A drawing is rendered at exactly the size shown.
    const double margin = header->bVector ? 1.0 : 2.0;
    const double needWidth = std::ceil(margin * width * (header->nWidth / partWidth));
    const double needHeight = std::ceil(margin * height * (header->nHeight / partHeight));
    const CDibSection* pixels =
        image->PixelsFor(static_cast<int>(std::min<double>(needWidth, INT_MAX)),
                         static_cast<int>(std::min<double>(needHeight, INT_MAX)));
    if (!pixels)
        return 0;
    const double fx = static_cast<double>(pixels->Width()) / header->nWidth;
    const double fy = static_cast<double>(pixels->Height()) / header->nHeight;
    const CSourceWindow window{part.left * fx, part.top * fy, partWidth * fx, partHeight * fy};
    const RECT clip{0, 0, dc->m_pBitmap->Width(), dc->m_pBitmap->Height()};
    if (!ResampleDib(*pixels, window, *dc->m_pBitmap, *destination, clip, EResampleFilter::Smooth))
        return 0;
    if (const CSrgbConversion* owed = image->ConversionOwedBy(pixels))
        ConvertDrawnPixels(*owed, *dc->m_pBitmap, *destination);
    return 1;
}
} // namespace

int ImgDrawImage(HIMAGE image, HDC dc, const RECT* destination, const RECT* source) {
    return KitGuard(0, [&] { return Draw(image, dc, destination, source); });
}

// The effect parameters select the plain scaled draw; nothing else is on offer.
int ImgDrawImageFX(HIMAGE image, HDC dc, const RECT* destination, const RECT* source,
                   int /*effect*/, int, int, int, int, int, int) {
    return KitGuard(0, [&] { return Draw(image, dc, destination, source); });
}
