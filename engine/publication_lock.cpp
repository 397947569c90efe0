// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/publication_lock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>

// Opens the lock file relative to the folder's descriptor, so both opens concern the same folder;
// a failed one leaves -1, and TryTake then returns false.
CPublicationLock::CPublicationLock(const std::string& pagesFolder)
    : m_folder(::open(pagesFolder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)),
      m_file(m_folder.Valid() ? ::openat(m_folder.Get(), g_strPublicationLockName,
                                         O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644)
                              : -1) {}

bool CPublicationLock::TryTake() {
    if (!m_file.Valid())
        return false;
    for (;;) {
        if (::flock(m_file.Get(), LOCK_EX | LOCK_NB) == 0)
            return true;
        // A signal merely interrupted the call, so it is repeated.
        if (errno != EINTR)
            return false;
    }
}
