// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The placeholders every page shares: the program, the texts and colours of the settings, the
// background image and the pages folder's name.

#include "engine/layout_context.h"
#include "engine/page_buffer.h"

// Fills them in a page that lies in the destination folder (inDestFolder) or in the pages
// folder. A page that names the background image has it copied into the pages folder.
void ReplaceCommonTags(const CLayoutContext& context, CPageBuffer& text, bool inDestFolder);
