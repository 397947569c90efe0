// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Thumbnails: the source fitted into a box (enlarged or shrunk), optionally framed by a raised
// one-pixel bevel in the desktop's light and shadow colours, at the depth the flags ask for.

#include "rastella/rastella.h"

namespace rastella {

// Null for a null source or a box that is not positive. The source stays untouched. Framed, the
// result is two pixels wider and higher than the fitted picture. Depth, first rule that applies:
// screenDepth with bitsPerPixel != -1 and no force256 takes the screen's depth (24 here, which
// keeps 24 bits); force256 gives 256 colours; -1 or 24 keeps 24 bits; else bitsPerPixel.
HIMAGE CreateThumbnailImage(HIMAGE* source, int maxWidth, int maxHeight, BOOL framed,
                            COLORREF background, BOOL screenDepth, BOOL force256, int bitsPerPixel);

} // namespace rastella
