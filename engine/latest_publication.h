// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The latest publication in a destination for the given names: the pages folder with the
// highest number of the prefix's series (prefix, prefix[1], prefix[2] ...) and its main page.
// A main page belongs to a pages folder only when it links into it: the one the folder's
// manifest names first, else the highest-numbered main page of the series that does. A main
// page of another publication is never taken, whatever a manifest says.

#include <optional>
#include <string>
#include <string_view>

struct CLatestPublication {
    std::string m_strPagesFolder; // full path
    // Empty when no main page of the series links into the folder: an update then writes its
    // main page under a new name.
    std::string m_strMainPagePath;
};

// 0 for the plain name itself, i for its numbered form (name[i], or base[i].ext when the
// name has an extension), -1 for any other name.
int NumberInSeries(std::string_view name, std::string_view plain);

// Whether the page links into the pages folder of that name beside it: the folder's name as
// links write it, then "/", at the start of an attribute value or of a style sheet's url().
// A main page's stand-in says so too. Read as a stream.
bool LinksIntoFolder(const std::string& pagePath, std::string_view folderName);

// The main page of the series that belongs to the pages folder; empty when none does.
std::string PairedMainPage(const std::string& destFolder, const std::string& pagesFolder,
                           const std::string& mainPageName);

// Nothing when the destination holds no pages folder of the series, or when its latest is
// neither known from its manifest nor linked from a main page of the series. A latest one that
// is a link is no folder of a publication: nothing, and its path in `linkedFolder`.
std::optional<CLatestPublication> FindLatestPublication(const std::string& destFolder,
                                                        const std::string& folderPrefix,
                                                        const std::string& mainPageName,
                                                        std::string* linkedFolder = nullptr);
