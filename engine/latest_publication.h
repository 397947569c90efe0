// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The latest publication in a destination for the given names: the pages folder with the
// highest number of the prefix's series (prefix, prefix[1], prefix[2] ...) and its main page,
// the one its manifest names when that belongs to the main page name's series, else the
// highest-numbered main page file of that series.

#include <optional>
#include <string>
#include <string_view>

struct CLatestPublication {
    std::string m_strPagesFolder; // full path
    std::string m_strMainPagePath;
};

// 0 for the plain name itself, i for its numbered form (name[i], or base[i].ext when the
// name has an extension), -1 for any other name.
int NumberInSeries(std::string_view name, std::string_view plain);

// Nothing when the destination holds no pages folder or no main page of the series.
std::optional<CLatestPublication> FindLatestPublication(const std::string& destFolder,
                                                        const std::string& folderPrefix,
                                                        const std::string& mainPageName);
