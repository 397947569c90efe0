// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Colour-depth changes and cropping, in place on the caller's image variable. Each starts from a
// fresh 24-bit copy of the image, which replaces the original before anything else is tried.

#include "rastella/rastella.h"

namespace rastella {

// Replaces the image by a 24-bit copy of itself. 0 with the image untouched when the copy cannot
// be started; 0 with the variable null when the image was closed and no copy came of it.
int ConvertTo24Bit(HIMAGE* image);
// 24 (and 16, which counts as 24) gives the 24-bit copy; 1, 4 and 8 reduce it to 2, 16 or 256
// colours with the kit's reduction options. Any other depth, or a failed reduction, gives 0 and
// leaves the 24-bit copy in the variable.
int ChangeColorDepth(HIMAGE* image, int bitsPerPixel, int reductionOptions);
// Replaces the image by the |x2 - x1| x |y2 - y1| pixels from (x1, y1) on (x2, y2 = -1 mean the
// width and height); parts outside the image come out black. The image stays converted to 24
// bits even when the cut fails (x1 = x2, y1 = y2, or too large to hold).
BOOL CropImage(HIMAGE* image, int x1, int y1, int x2, int y2, int reductionOptions);

} // namespace rastella
