// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Style folders: folders directly in the program folder whose name, less its extension,
// holds "###". The name shown to the user is that text without its first three characters.

#include <string>
#include <string_view>
#include <vector>

struct CStyleFolder {
    std::string m_strName; // the shown name ("Classic" for ###Classic)
    std::string m_strPath; // full path of the folder
};

// True when a folder of this name is a style folder.
bool IsStyleFolderName(std::string_view folderName);

// The shown name of a style folder name (folder name less extension, first three
// characters cut).
std::string StyleShownName(std::string_view folderName);

// The style folders directly in `programFolder`, in listing order.
std::vector<CStyleFolder> ListStyles(const std::string& programFolder);

// The style's default background: the full path of the first file matching "background.*"
// in the style folder, or empty when there is none.
std::string FindStyleBackground(const std::string& styleFolder);
