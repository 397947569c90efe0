// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/style_folders.h"

#include "engine/text_case.h"
#include "platform/files/fs_listing.h"
#include "platform/files/fs_paths.h"

#include <climits>
#include <cstdlib>

namespace {

// Tells style folders from other folders by name and decides which of a style's files may be used.
// ListStyles filters a folder listing by name, while FindStyleBackground passes each candidate
// through StyleFileSource and takes the first one accepted. No state is kept between calls.
std::string_view NameLessExtension(std::string_view name) {
    std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? name : name.substr(0, dot);
}

} // namespace

bool IsStyleFolderName(std::string_view folderName) {
    return NameLessExtension(folderName).find("###") != std::string_view::npos;
}

std::string StyleShownName(std::string_view folderName) {
    std::string_view stem = NameLessExtension(folderName);
    // A stem of three characters or fewer gives an empty name; "###Classic.v2" loses ".v2" first
    // and then "###", giving "Classic".
    return std::string(stem.size() > 3 ? stem.substr(3) : std::string_view());
}

std::vector<CStyleFolder> ListStyles(const std::string& programFolder) {
    std::vector<CStyleFolder> styles;
    for (const CFolderEntry& entry : ListFolder(programFolder, "*"))
        if (entry.m_bFolder && IsStyleFolderName(entry.m_strName))
            styles.push_back({StyleShownName(entry.m_strName), entry.m_strPath});
    return styles;
}

std::string FindStyleBackground(const std::string& styleFolder) {
    // A folder named like a background is no picture to show.
    for (const CFolderEntry& entry : ListFolder(styleFolder, "background.*"))
        if (!StyleFileSource(styleFolder, entry.m_strPath).empty())
            return entry.m_strPath;
    return {};
}

std::string StyleFileSource(const std::string& styleFolder, const std::string& entryPath) {
    if (IsPlainFile(entryPath))
        return entryPath;
    if (!IsLink(entryPath))
        return {};
    // Both paths are resolved, so links higher up in the style folder's own path don't make the
    // comparison fail.
    const std::string target = RealPath(entryPath), folder = RealPath(styleFolder);
    // The added slash keeps out a sibling that shares the prefix: "/p/###AB/x" does not lie in
    // "/p/###A".
    if (target.empty() || folder.empty() || !target.starts_with(folder + "/") || !IsFile(target))
        return {};
    return target;
}

bool IsPageTemplateName(std::string_view name) {
    return LowerAscii(name).find(".htm") != std::string::npos;
}

std::uint64_t StyleFileLimit(std::string_view name) {
    return IsPageTemplateName(name) ? kMaxPageTemplateBytes : kMaxStyleFileBytes;
}
