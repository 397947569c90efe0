// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/latest_publication.h"

#include "engine/update_manifest.h"
#include "platform/files/fs_listing.h"
#include "platform/files/fs_paths.h"

#include <charconv>

int NumberInSeries(std::string_view name, std::string_view plain) {
    if (name == plain)
        return 0;
    // Split as the numbering does: a leading dot is no extension.
    const std::size_t dot = plain.rfind('.');
    const bool extension = dot != std::string_view::npos && dot != 0;
    const std::string_view stem = extension ? plain.substr(0, dot) : plain;
    const std::string_view tail = extension ? plain.substr(dot) : std::string_view();
    if (name.size() < stem.size() + tail.size() + 3 || !name.starts_with(stem) ||
        !name.ends_with(tail))
        return -1;
    std::string_view tag = name.substr(stem.size(), name.size() - stem.size() - tail.size());
    if (tag.front() != '[' || tag.back() != ']')
        return -1;
    tag = tag.substr(1, tag.size() - 2);
    if (tag.empty() || tag.front() < '1' || tag.front() > '9')
        return -1;
    int number = 0;
    auto [end, ec] = std::from_chars(tag.data(), tag.data() + tag.size(), number);
    return ec == std::errc() && end == tag.data() + tag.size() ? number : -1;
}

std::optional<CLatestPublication> FindLatestPublication(const std::string& destFolder,
                                                        const std::string& folderPrefix,
                                                        const std::string& mainPageName) {
    int folderNumber = -1, pageNumber = -1;
    std::string pagesFolder, mainPage;
    for (const CFolderEntry& entry : ListFolder(destFolder, "*")) {
        if (entry.m_bFolder) {
            const int number = NumberInSeries(entry.m_strName, folderPrefix);
            if (number > folderNumber) {
                folderNumber = number;
                pagesFolder = entry.m_strPath;
            }
        } else if (IsFile(entry.m_strPath)) {
            const int number = NumberInSeries(entry.m_strName, mainPageName);
            if (number > pageNumber) {
                pageNumber = number;
                mainPage = entry.m_strPath;
            }
        }
    }
    if (folderNumber < 0)
        return std::nullopt;
    // The main page the folder's last update wrote, when it is still there.
    CUpdateManifest manifest;
    if (ReadUpdateManifest(JoinPath(pagesFolder, g_strUpdateManifestName), manifest) &&
        NumberInSeries(manifest.m_strMainPage, mainPageName) >= 0 &&
        manifest.m_strMainPage.find('/') == std::string::npos &&
        IsFile(JoinPath(destFolder, manifest.m_strMainPage)))
        mainPage = JoinPath(destFolder, manifest.m_strMainPage);
    else if (pageNumber < 0)
        return std::nullopt;
    return CLatestPublication{pagesFolder, mainPage};
}
