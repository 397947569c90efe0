// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Folders held open while they are read: a folder reached through a descriptor stays the
// folder that was opened, whatever happens to the names on its path meanwhile, and a folder
// opened inside another through its own name never follows a link put in its place.

#include "platform/files/file_descriptor.h"
#include "platform/files/fs_listing.h"

#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

// Opens a folder by its path, links followed (a folder the user names may be a link); an
// invalid descriptor and errno set when it is no folder or cannot be opened.
CFileDescriptor OpenFolder(const std::string& path);
// Opens the folder `name` directly inside the open folder `parent`, never through a link:
// a link there gives an invalid descriptor (errno ELOOP or ENOTDIR), as does a failure.
CFileDescriptor OpenFolderBelow(const CFileDescriptor& parent, const std::string& name);

// The device and inode of an open folder, to tell whether a name still leads to it.
struct CFolderIdentity {
    dev_t m_device = 0;
    ino_t m_inode = 0;
    bool operator==(const CFolderIdentity&) const = default;
};
CFolderIdentity IdentityOf(const CFileDescriptor& folder);

// The entries of the open folder as ListFolder gives them, `shownFolder` standing for the
// folder in their paths; m_bLink tells the links. `readable` is false, and errno kept in
// `error`, when the folder could not be read to its end.
std::vector<CFolderEntry> ListOpenFolder(const CFileDescriptor& folder,
                                         const std::string& shownFolder, std::string_view pattern,
                                         bool& readable, int& error);

// A path that reaches `name` inside the open folder through its descriptor, for code that
// opens files by path: the folder is the one held open, not what its path names now. Valid
// while the descriptor stays open.
std::string PathThrough(const CFileDescriptor& folder, std::string_view name);
