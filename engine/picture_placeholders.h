// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The placeholders that show one picture: its file, thumbnail, tooltip, sizes, extra outputs
// and camera data.

#include "engine/image_entry.h"
#include "engine/layout_context.h"
#include "engine/page_buffer.h"

#include <string>

// The picture step of an image page (PICTURE, IMFILESIZE) and the thumbnail step of a small
// page (THUMBNAIL, TOOLTIP) for image j. FillPicture returns the image's key, or an empty text
// when the page named no picture. Both fill the picture placeholders too.
std::string FillPicture(const CLayoutContext& context, CPageBuffer& page, int j);
void FillThumbnail(const CLayoutContext& context, CPageBuffer& page, int j);
// The first of each picture placeholder (sizes, extra outputs, camera data) for the entry;
// with no entry, sizes and texts are empty and the files are "empty.gif".
void FillPicturePlaceholders(const CLayoutContext& context, CPageBuffer& page,
                             const IMAGEENTRY* entry);
