// SPDX-License-Identifier: GPL-3.0-or-later
#include "skyferry/core/upload_list.h"

#include "platform/fs_listing.h"

#include <filesystem>
#include <system_error>

namespace {

// Builds the upload list by walking the folder tree depth first, carrying the remote prefix down
// so that each file gets its local and remote path together. The status is taken of the link
// itself, so a link to a folder counts as no folder, and an error gives false instead of an
// exception.
bool IsRealFolder(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_directory(std::filesystem::symlink_status(path, error));
}

void AddFolder(const std::string& folder, const std::string& remotePrefix,
               std::vector<CUploadFile>& files) {
    const std::vector<CFolderEntry> entries = ListFolder(folder, "*");
    for (const CFolderEntry& entry : entries)
        if (!entry.m_bFolder && entry.m_strName != g_strCaptionsFile)
            files.push_back(CUploadFile{entry.m_strPath, remotePrefix + entry.m_strName});
    // Prefixes end in "/": inside "pages", the file "a.htm" becomes "pages/a.htm".
    for (const CFolderEntry& entry : entries)
        if (entry.m_bFolder && IsRealFolder(entry.m_strPath))
            AddFolder(entry.m_strPath, remotePrefix + entry.m_strName + "/", files);
}

} // namespace

std::vector<CUploadFile> ListUploadFiles(const std::string& folder) {
    std::vector<CUploadFile> files;
    if (!folder.empty())
        AddFolder(folder, "", files);
    return files;
}
