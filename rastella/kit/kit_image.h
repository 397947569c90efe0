// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the kit's transform and writer operations need of an open image, without knowing how it
// is held.

#include "platform/drawing/dib_section.h"
#include "rastella/rastella.h"

#include <memory>

// Full-size pixels of the image's current page, decoded on first use and kept until ImgUnload.
// Null for a null handle, a vector image or pixels that cannot be decoded.
const CDibSection* KitImagePixels(HIMAGE image);
// A new image of the current page as 24 bits that takes over the image's file and pixels
// without decoding; the image is left empty and must be closed. Null (the image untouched) where
// that cannot be done lazily: vector images, pages other than the first.
HIMAGE KitImageTakeAs24Bit(HIMAGE image);
// A new raster image of one page that owns the given pixels.
HIMAGE KitImageFromDib(std::unique_ptr<CDibSection> pixels);
