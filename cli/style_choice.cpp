// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/style_choice.h"

#include "engine/style_folders.h"
#include "engine/text_case.h"
#include "platform/files/fs_paths.h"

#include <filesystem>

namespace {

// Finds the folder for a --style value, trying shown names before folders on disk. The result has
// no trailing slash when it comes from the user's path, which may be relative and is made absolute
// first.
std::string AbsoluteFolder(const std::string& path) {
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    return ec ? path : absolute.lexically_normal().string();
}

} // namespace

std::optional<std::string> ResolveStyle(const std::string& value, const std::string& programFolder,
                                        std::string& error) {
    std::vector<CStyleFolder> styles = ListStyles(programFolder);
    if (value.empty()) {
        if (styles.empty()) {
            error = "no style found beside the program in " + programFolder;
            return std::nullopt;
        }
        // The default style is whichever ListStyles puts first.
        return styles.front().m_strPath;
    }
    // A slash marks a path, so the names are not tried.
    if (value.find('/') == std::string::npos) {
        for (const CStyleFolder& style : styles)
            if (style.m_strName == value)
                return style.m_strPath;
        // A separate second pass, so an exact match later in the list beats one that differs in
        // case.
        for (const CStyleFolder& style : styles)
            if (LowerAscii(style.m_strName) == LowerAscii(value))
                return style.m_strPath;
    }
    if (IsFolder(value)) {
        std::string folder = AbsoluteFolder(value);
        while (folder.size() > 1 && folder.back() == '/')
            folder.pop_back();
        return folder;
    }
    error = "unknown style: " + value + " (see --list-styles)";
    return std::nullopt;
}
