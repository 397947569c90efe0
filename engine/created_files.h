// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The files and folders a publication brought into being, each with its identity, so that a
// stopped run can take away exactly those: never a file that was there before the run wrote
// over it, never one that was replaced since, and never what a link points to. Safe to use
// from several threads at once.

#include "platform/files/fs_paths.h"

#include <ctime>
#include <map>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <vector>

class CCreatedFiles {
  public:
    // Runs write() and, when it succeeded, notes the file at path if nothing was there before
    // or what was there was noted here (its identity is renewed). Returns what write() did.
    template <class FWrite> bool Write(const std::string& path, FWrite&& write) {
        const bool ours = !PathExists(path) || Holds(path);
        if (!write())
            return false;
        if (ours)
            Note(path);
        return true;
    }
    // Notes the regular file or folder now at path, or renews what was noted for it.
    void Note(const std::string& path);
    bool Holds(const std::string& path) const;
    // Removes what was noted: each file only while it is still the file noted, then the
    // folders, latest first, each only while it is the folder noted and empty. Forgets all.
    void RemoveAll();
    // Adds what `other` noted to this, after what this noted; `other` forgets it.
    void TakeOver(CCreatedFiles& other);
    // Forgets everything noted, removing nothing.
    void Clear();

  private:
    struct CIdentity {
        dev_t m_device;
        ino_t m_inode;
        std::timespec m_changed; // of a file: tells it from a new one reusing its inode number
    };
    static bool StillThere(const std::string& path, const CIdentity& identity, bool folder);

    mutable std::mutex m_mutex;
    std::map<std::string, CIdentity> m_mapFiles;
    std::vector<std::pair<std::string, CIdentity>> m_arrFolders; // in the order noted
};
