// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An update's hold on the publication it brings up to date: an exclusive lock on a hidden file
// of its pages folder, so that two updates of one publication run one after the other and
// never read or remove what the other is writing. The lock ends with its process, so a killed
// run never leaves it held. The file itself stays: removing it would let a waiting run and a
// new one lock two different files.

#include "platform/files/file_descriptor.h"

#include <string>

// Hidden, and named as the program's own files are, so no scan, page, record or upload takes it.
inline constexpr char g_strPublicationLockName[] = ".galvista-lock";

class CPublicationLock {
  public:
    // Opens the pages folder, never through a link, and the lock file in it, not taking the
    // lock yet. Opened() is false when the folder is a link or no real folder, or when the
    // lock file cannot be made there.
    explicit CPublicationLock(const std::string& pagesFolder);
    bool Opened() const { return m_file.Valid(); }
    // Takes the lock when no other process holds it; false when one does (or it is not open).
    bool TryTake();

  private:
    CFileDescriptor m_folder;
    CFileDescriptor m_file;
};
