// SPDX-License-Identifier: GPL-3.0-or-later
#include "stylescope/style_pictures.h"

#include "platform/files/fs_listing.h"

namespace {

// Finds a style's pictures by comparing names with the part after the last dot removed, first for
// folders, then for the files in them. Each folder with a match replaces the result of the one
// before. "a.b.jpg" compares as "a.b", and ".jpg" as an empty name.
std::string_view NameLessExtension(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? name : name.substr(0, dot);
}

} // namespace

bool IsPictureFolderName(std::string_view folderName) {
    return NameLessExtension(folderName).find("$$$") != std::string_view::npos;
}

std::optional<std::array<std::string, 3>> FindStylePictures(const std::string& programFolder,
                                                            std::string_view styleName) {
    std::optional<std::array<std::string, 3>> shown;
    for (const CFolderEntry& folder : ListFolder(programFolder, "*")) {
        if (!folder.m_bFolder || !IsPictureFolderName(folder.m_strName))
            continue;
        std::size_t matches = 0;
        std::array<std::string, 3> pictures;
        for (const CFolderEntry& file : ListFolder(folder.m_strPath, "*")) {
            if (file.m_bFolder ||
                NameLessExtension(file.m_strName).find(styleName) == std::string_view::npos)
                continue;
            // Further matches are counted but not stored: with five, the first three are kept. An
            // empty style name matches every file.
            if (matches < pictures.size())
                pictures[matches] = file.m_strPath;
            ++matches;
        }
        if (matches > 0)
            shown = std::move(pictures);
    }
    return shown;
}
