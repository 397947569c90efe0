// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Follows every local link of a written gallery: href, src and background attributes of
// its pages, and url() references of its style sheets.

#include <set>
#include <string>
#include <vector>

struct CLinkReport {
    std::vector<std::string> m_arrBroken;  // "page: link" for links that lead nowhere
    std::set<std::string> m_setImageLinks; // links (as written) to the expected image names
    std::vector<std::string> m_arrPages;   // every page found
};

// Checks every *.htm* and *.css file under `folder`. Links whose decoded file name is one of
// `imageNames` are also collected, as written, to check how they are encoded.
CLinkReport CheckLinks(const std::string& folder, const std::set<std::string>& imageNames);

// One publication reached from its main page by following links: the files reached (pages,
// pictures, style files, as lexically normal paths), the links that lead nowhere, and the
// first folder names below the main page's folder that any reached file lies in.
struct CPublicationReport {
    std::set<std::string> m_setFiles;
    std::vector<std::string> m_arrBroken;
    std::set<std::string> m_setFolders;
};
CPublicationReport FollowPublication(const std::string& mainPage);

// Undoes percent-encoding.
std::string DecodeUrl(const std::string& url);
