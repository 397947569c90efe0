// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/style_words.h"

#include "engine/layout_tags.h"
#include "engine/style_folders.h"
#include "platform/files/fs_files.h"
#include "platform/files/fs_listing.h"

namespace {

// Searches a style folder's templates for the picture words and reports those found as flags in a
// CStyleWords. Files that StyleFileSource refuses, that cannot be read or that hold no layout tag
// add nothing to the result.
bool HoldsLayoutTag(const std::string& text) {
    for (int row = 0; row < kLayoutRows; ++row) {
        const std::string_view tag = g_strLayoutTags[row][0];
        // Empty table entries are skipped because a search for an empty string succeeds in any
        // text.
        if (!tag.empty() && text.find(tag) != std::string::npos)
            return true;
    }
    return false;
}

} // namespace

CStyleWords ScanStyleWords(const std::string& styleFolder) {
    CStyleWords words;
    // Without a style folder nothing is listed and all flags stay false.
    if (styleFolder.empty())
        return words;
    for (const CFolderEntry& entry : ListFolder(styleFolder, "*.htm*")) {
        // The files the run copies are the ones that become templates.
        const std::string source = StyleFileSource(styleFolder, entry.m_strPath);
        std::string text;
        if (source.empty() || !ReadWholeFile(source, text) || !HoldsLayoutTag(text))
            continue;
        // Each flag is or-ed in: if one template holds SCREENCOPY and another WEBPTHUMB, both end
        // up set.
        words.m_bThumbDouble |= text.find(g_strThumbDoubleWord) != std::string::npos;
        words.m_bScreenCopy |= text.find(g_strScreenCopyWord) != std::string::npos;
        words.m_bCameraData |= text.find(g_strDateTakenWord) != std::string::npos ||
                               text.find(g_strCameraModelWord) != std::string::npos;
        words.m_bWebpScreen |= text.find(g_strWebpScreenWord) != std::string::npos;
        words.m_bWebpThumb |= text.find(g_strWebpThumbWord) != std::string::npos;
        words.m_bWebpDouble |= text.find(g_strWebpDoubleWord) != std::string::npos;
    }
    return words;
}
