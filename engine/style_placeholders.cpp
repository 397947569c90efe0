// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/style_placeholders.h"

#include "engine/album_placeholders.h"
#include "engine/layout_tags.h"
#include "engine/style_folders.h"
#include "platform/files/fs_files.h"
#include "platform/files/fs_listing.h"

namespace {

// Reads the templates of a style folder and gathers into one set of flags which placeholders they
// hold. A listed file counts only when StyleFileSource accepts it, it can be read and
// HoldsLayoutTag finds a tag in it.
bool HoldsLayoutTag(const std::string& text) {
    for (int row = 0; row < kLayoutRows; ++row) {
        const std::string_view tag = g_strLayoutTags[row][0];
        // An empty tag would be found in any text and make every readable file count as a
        // template.
        if (!tag.empty() && text.find(tag) != std::string::npos)
            return true;
    }
    return false;
}

} // namespace

CStylePlaceholders ScanStylePlaceholders(const std::string& styleFolder) {
    CStylePlaceholders found;
    if (styleFolder.empty())
        return found;
    for (const CFolderEntry& entry : ListFolder(styleFolder, "*.htm*")) {
        // The files the run copies are the ones that become templates.
        const std::string source = StyleFileSource(styleFolder, entry.m_strPath);
        std::string text;
        // The order matters: text is filled only after a source was found, and searched only after
        // the read succeeded.
        if (source.empty() || !ReadWholeFile(source, text) || !HoldsLayoutTag(text))
            continue;
        const auto holds = [&](std::string_view placeholder) {
            return text.find(placeholder) != std::string::npos;
        };
        // Flags add up over the templates, so a later one without the placeholder doesn't clear
        // them.
        found.m_bThumbDouble |= holds(g_strThumbDoublePlaceholder);
        found.m_bScreenCopy |= holds(g_strScreenCopyPlaceholder);
        found.m_bCameraData |=
            holds(g_strDateTakenPlaceholder) || holds(g_strCameraModelPlaceholder);
        found.m_bWebpScreen |= holds(g_strWebpScreenPlaceholder);
        found.m_bWebpThumb |= holds(g_strWebpThumbPlaceholder);
        found.m_bWebpDouble |= holds(g_strWebpDoublePlaceholder);
        found.m_bAlbumWords |= HoldsAlbumWords(text);
    }
    return found;
}
