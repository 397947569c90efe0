// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/fs_folder_handle.h"

#include "platform/files/fs_paths.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>

namespace {

// Opens folders as descriptors and lists them through those descriptors, so the work stays on the
// folder first opened even if its path is renamed. OpenFolder gives the starting descriptor and
// OpenFolderBelow goes one level down from it. ListOpenFolder reads the entries and sorts them;
// IdentityOf and PathThrough work from the same kind of descriptor. Callers keep that descriptor
// open throughout.
struct CDirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

} // namespace

CFileDescriptor OpenFolder(const std::string& path) {
    if (path.empty()) {
        errno = ENOENT;
        return CFileDescriptor(-1);
    }
    return CFileDescriptor(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

CFileDescriptor OpenFolderBelow(const CFileDescriptor& parent, const std::string& name) {
    return CFileDescriptor(
        ::openat(parent.Get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

CFolderIdentity IdentityOf(const CFileDescriptor& folder) {
    struct stat st {};
    if (::fstat(folder.Get(), &st) != 0)
        return {};
    // A failed fstat gives device 0 and inode 0, the same value as a default-made identity.
    return {st.st_dev, st.st_ino};
}

std::vector<CFolderEntry> ListOpenFolder(const CFileDescriptor& folder,
                                         const std::string& shownFolder, std::string_view pattern,
                                         bool& readable, int& error) {
    std::vector<CFolderEntry> entries;
    readable = false;
    error = 0;
    // The listing reads through a descriptor of its own, so the folder's stays where it is.
    const int fd = ::openat(folder.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    std::unique_ptr<DIR, CDirCloser> dir(fd >= 0 ? ::fdopendir(fd) : nullptr);
    if (!dir) {
        // Saved before close, which may overwrite errno. The descriptor is closed by hand only
        // here: once fdopendir succeeds, closedir closes it.
        error = errno;
        if (fd >= 0)
            ::close(fd);
        return entries;
    }
    for (;;) {
        // readdir returns null both at the end and on an error, and only errno tells them apart.
        // It is cleared on each turn because the fstatat calls below may leave a value in it.
        errno = 0;
        const dirent* entry = ::readdir(dir.get());
        if (!entry) {
            error = errno;
            break;
        }
        const std::string name = entry->d_name;
        if (name == "." || name == ".." || !MatchesPattern(name, pattern))
            continue;
        struct stat own {};
        struct stat target {};
        const bool link =
            ::fstatat(::dirfd(dir.get()), name.c_str(), &own, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISLNK(own.st_mode);
        // This second look follows links, so a link to a folder has both flags set, while a
        // dangling link is a link and no folder.
        const bool isFolder =
            ::fstatat(::dirfd(dir.get()), name.c_str(), &target, 0) == 0 && S_ISDIR(target.st_mode);
        entries.push_back({name, JoinPath(shownFolder, name), isFolder, link});
    }
    readable = error == 0;
    std::sort(entries.begin(), entries.end(), [](const CFolderEntry& a, const CFolderEntry& b) {
        return NaturalLess(a.m_strName, b.m_strName);
    });
    return entries;
}

std::string PathThrough(const CFileDescriptor& folder, std::string_view name) {
    // Descriptor 7 and "a.jpg" give "/proc/self/fd/7/a.jpg".
    return "/proc/self/fd/" + std::to_string(folder.Get()) + "/" + std::string(name);
}
