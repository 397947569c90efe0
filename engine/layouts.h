// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The layouts a style can follow, one per row of g_strLayoutTags. Each writes the pages of one
// section of a template whose layout tag and section tag were taken out of the text.

#include "engine/layout_context.h"
#include "engine/page_buffer.h"

void GenerateMainIndexPageSection(const CLayoutContext& context, CPageBuffer& text, int section);
void GenerateFrameSetSection(const CLayoutContext& context, CPageBuffer& text, int section);
void GenerateMainSmallLargeSection(const CLayoutContext& context, CPageBuffer& text, int section);
