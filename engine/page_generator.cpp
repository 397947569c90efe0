// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/page_generator.h"

#include "engine/layout_tags.h"
#include "engine/layouts.h"
#include "engine/style_folders.h"
#include "engine/template_ops.h"
#include "platform/files/fs_files.h"
#include "platform/files/fs_listing.h"

namespace {

// Templates are read as text: every CR LF pair becomes an LF.
std::string FromTextMode(const std::string& raw) {
    std::string text;
    text.reserve(raw.size());
    // Only a CR directly before an LF is dropped, so a lone CR survives: "a\r\r\nb" becomes
    // "a\r\nb", losing just the second CR.
    for (std::size_t i = 0; i < raw.size(); ++i)
        if (!(raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n'))
            text += raw[i];
    return text;
}

// An empty tag counts as absent, so a blank cell in the tag table can select neither a layout nor
// a section.
bool Holds(const CPageBuffer& text, std::string_view tag) {
    return !tag.empty() && text.Find(tag) != CPageBuffer::npos;
}

} // namespace

void GenerateTemplatePages(const CLayoutContext& context, int& templatesUsed,
                           const std::set<std::string>* templates) {
    const std::string& pagesFolder = context.m_settings.m_strPagesFolder;
    if (pagesFolder.empty())
        return;
    // The listing is taken once: the pages written meanwhile hold no layout tag to act on.
    for (const CFolderEntry& entry : ListFolder(pagesFolder, "*.htm*")) {
        context.m_writer.StopPoint();
        // A null set lets every listed file through; with a set, the match is on the bare file
        // name, not the path.
        if (entry.m_bFolder || (templates && !templates->contains(entry.m_strName)))
            continue;
        std::string raw;
        // Only the style's templates were let in; one that grew since is passed over.
        if (ReadFileWithin(entry.m_strPath, kMaxPageTemplateBytes, raw) != EReadResult::kRead)
            continue;
        CPageBuffer text(FromTextMode(raw));
        // The first row whose column 0 tag is in the text decides the layout. The search ends
        // there even if no section tag follows, and such a file is neither removed nor counted.
        for (int layout = 0; layout < kLayoutRows; ++layout) {
            if (!Holds(text, g_strLayoutTags[layout][0]))
                continue;
            for (int column = 1; column < kLayoutColumns; ++column) {
                if (!Holds(text, g_strLayoutTags[layout][column]))
                    continue;
                // The text is already in memory, so the template can go first. Removing it after
                // generation could delete a page written under the same name.
                context.m_writer.RemoveTemplate(entry.m_strPath);
                ++templatesUsed;
                GenerateSection(context, text, layout, column - 1);
                break;
            }
            break;
        }
    }
}

void GenerateSection(const CLayoutContext& context, CPageBuffer& text, int layout, int section) {
    ReplaceFirst(text, g_strLayoutTags[layout][0], {});
    // Column 0 holds the layout tag, so section n has its tag in column n + 1: a match in column 3
    // arrives here as section 2.
    ReplaceFirst(text, g_strLayoutTags[layout][section + 1], {});
    switch (layout) {
    case kLayoutMainIndexPage:
        return GenerateMainIndexPageSection(context, text, section);
    case kLayoutFrameSet:
        return GenerateFrameSetSection(context, text, section);
    case kLayoutMainSmallLarge:
        return GenerateMainSmallLargeSection(context, text, section);
    }
}
