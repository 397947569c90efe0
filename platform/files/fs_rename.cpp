// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/fs_rename.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

bool RenameByLink(const std::string& from, const std::string& to) {
    // link() fails when `to` exists, so it cannot replace anything either.
    if (::link(from.c_str(), to.c_str()) != 0)
        return false;
    if (::unlink(from.c_str()) == 0)
        return true;
    ::unlink(to.c_str()); // keep the file under its old name only
    return false;
}

bool RenameNoReplace(const std::string& from, const std::string& to) {
    if (from.empty() || to.empty())
        return false;
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // Only a file system or kernel without the flag gets the fallback.
    if (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)
        return RenameByLink(from, to);
    return false;
}
