// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Style folders: folders directly in the program folder whose name, less its extension,
// holds "###". The name shown to the user is that text without its first three characters.

#include <cstdint>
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

// What a style folder's entry may put into a publication: the entry's own path when it is a
// regular file, the file a link leads to when that is a regular file inside the style
// folder; empty for anything else (folders, FIFOs, devices, sockets, links that lead out of
// the style folder or nowhere), so that a style never publishes a file from elsewhere.
std::string StyleFileSource(const std::string& styleFolder, const std::string& entryPath);

// The style's default background: the full path of the first entry matching "background.*"
// in the style folder that StyleFileSource lets out, or empty when there is none.
std::string FindStyleBackground(const std::string& styleFolder);

// The largest style files a publication takes: a page template is read whole and expanded per
// page, so it is held to far less than a picture or font may be. A larger one (a sparse file
// of gigabytes costs no disk) is left out of the publication.
inline constexpr std::uint64_t kMaxPageTemplateBytes = 8u << 20;
inline constexpr std::uint64_t kMaxStyleFileBytes = 256u << 20;

// True for the names page generation takes as templates ("*.htm*", any case).
bool IsPageTemplateName(std::string_view name);

// The limit for a style file of this name.
std::uint64_t StyleFileLimit(std::string_view name);
