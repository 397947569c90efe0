// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/created_files.h"

#include "platform/files/fs_paths.h"

#include <sys/stat.h>

void CCreatedFiles::Note(const std::string& path) {
    // lstat: a link is never taken for what it points to.
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return;
    const CIdentity identity{st.st_dev, st.st_ino, st.st_ctim};
    std::lock_guard lock(m_mutex);
    if (S_ISREG(st.st_mode))
        m_mapFiles[path] = identity;
    else if (S_ISDIR(st.st_mode))
        m_arrFolders.emplace_back(path, identity);
}

bool CCreatedFiles::Holds(const std::string& path) const {
    std::lock_guard lock(m_mutex);
    return m_mapFiles.contains(path);
}

bool CCreatedFiles::StillThere(const std::string& path, const CIdentity& identity, bool folder) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || st.st_dev != identity.m_device ||
        st.st_ino != identity.m_inode)
        return false;
    // A folder's change time moves with every entry made in it.
    if (folder)
        return S_ISDIR(st.st_mode);
    return S_ISREG(st.st_mode) && st.st_ctim.tv_sec == identity.m_changed.tv_sec &&
           st.st_ctim.tv_nsec == identity.m_changed.tv_nsec;
}

void CCreatedFiles::RemoveAll() {
    std::lock_guard lock(m_mutex);
    for (const auto& [path, identity] : m_mapFiles)
        if (StillThere(path, identity, false))
            RemoveFile(path);
    // A folder still holding anything is left.
    for (auto folder = m_arrFolders.rbegin(); folder != m_arrFolders.rend(); ++folder)
        if (StillThere(folder->first, folder->second, true))
            RemoveFolder(folder->first);
    m_mapFiles.clear();
    m_arrFolders.clear();
}

void CCreatedFiles::Clear() {
    std::lock_guard lock(m_mutex);
    m_mapFiles.clear();
    m_arrFolders.clear();
}

void CCreatedFiles::TakeOver(CCreatedFiles& other) {
    if (&other == this)
        return;
    std::scoped_lock lock(m_mutex, other.m_mutex);
    m_mapFiles.merge(other.m_mapFiles);
    m_arrFolders.insert(m_arrFolders.end(), other.m_arrFolders.begin(), other.m_arrFolders.end());
    other.m_mapFiles.clear();
    other.m_arrFolders.clear();
}
