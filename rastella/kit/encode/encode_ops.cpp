// SPDX-License-Identifier: GPL-3.0-or-later
// The kit operations over the pure encoders: colour reduction, rotation and writing.
#include "rastella/kit/encode/color_reduction.h"
#include "rastella/kit/encode/image_file_writer.h"
#include "rastella/kit/encode/image_format.h"
#include "rastella/kit/encode/option_block.h"
#include "rastella/kit/encode/rotation.h"
#include "rastella/kit/kit.h"
#include "rastella/kit/kit_image.h"

namespace {

// Puts the kit's handle-based calls over the encoders. The image operations fetch the pixels with
// KitImagePixels and pass them on; a new picture comes back as a handle through Wrap, a write as 1
// or 0. Exceptions caught here become null or 0, so the caller sees them as ordinary failures.
HIMAGE Wrap(std::unique_ptr<CDibSection> pixels) {
    return pixels ? KitImageFromDib(std::move(pixels)) : nullptr;
}

} // namespace

HIMAGE ImgReduceColors(HIMAGE image, int colours, int options) {
    try {
        const CDibSection* pixels = KitImagePixels(image);
        return pixels ? Wrap(ReduceColors(*pixels, colours, options)) : nullptr;
    } catch (...) {
        return nullptr;
    }
}

HIMAGE ImgRotate(HIMAGE image, int hundredthsOfDegree, COLORREF fill) {
    try {
        const CDibSection* pixels = KitImagePixels(image);
        return pixels ? Wrap(RotateDib(*pixels, hundredthsOfDegree, fill)) : nullptr;
    } catch (...) {
        return nullptr;
    }
}

HOPTBLK ImgXOptBlkCreate(const char* text) {
    try {
        // The caller owns the block until it passes it to ImgXOptBlkDel.
        return new COptionBlock(text ? text : "");
    } catch (...) {
        return nullptr;
    }
}

int ImgXWriteImage(const char* path, void*, HIMAGE image, HOPTBLK options, int, int) {
    try {
        const CDibSection* pixels = KitImagePixels(image);
        if (!path || !pixels)
            return 0;
        // Built on the first call that gets this far, then shared by later calls that bring no
        // options.
        static const COptionBlock kNoOptions;
        return WriteImageFile(path, *pixels, options ? *options : kNoOptions) ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

int ImgXOptBlkDel(HOPTBLK options) {
    // Deleting null does nothing, so a null handle also gives 1.
    delete options;
    return 1;
}

const char* ImgXGetExt(int) {
    return WritableExtensions();
}
