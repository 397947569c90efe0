// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Finding the templates among the copied style files and handing each to its layout.

#include "engine/layout_context.h"
#include "engine/page_buffer.h"

#include <set>
#include <string>

// Generates the pages of every template found in the pages folder, removing the templates.
// templatesUsed counts each template as it is taken, so that a stopped run counts the one it
// was in. With `templates`, only files of those names are taken (the pages folder also holds
// the pages of an earlier run then).
void GenerateTemplatePages(const CLayoutContext& context, int& templatesUsed,
                           const std::set<std::string>* templates = nullptr);
// Writes the pages of one template of the given layout row and section.
void GenerateSection(const CLayoutContext& context, CPageBuffer& text, int layout, int section);
