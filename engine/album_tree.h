// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The folders below a source that hold pictures, each an album of the publication. Hidden
// folders and links to folders are passed over, never followed, so a loop of links or a link
// out of the source is never read; the depth and the number of albums are bounded. Each folder
// is opened below its parent's descriptor and listed once: the pictures an album publishes are
// those listed here, read through its folder opened the same way again.

#include "platform/files/fs_folder_handle.h"

#include <string>
#include <string_view>
#include <vector>

inline constexpr int kMaxAlbumDepth = 16;
inline constexpr int kMaxAlbumFolders = 10000;

struct CAlbumFolder {
    std::string m_strPath;                    // as found
    std::string m_strName;                    // the folder's own name
    int m_nPictures = 0;                      // pictures directly in it
    int m_nAllPictures = 0;                   // its own and those of every album below
    std::vector<CAlbumFolder> m_arrAlbums;    // sub-folders with pictures below, listing order
    std::vector<std::string> m_arrPictures{}; // the names of the pictures in it, listing order
    CFolderIdentity m_identity{};             // the folder that was listed
};

// Why a folder's pictures were left out of the publication.
enum class EFolderLeftOut {
    kUnreadable, // it could not be opened or listed (m_nError tells why)
    kTooDeep,    // its sub-folders lie deeper than kMaxAlbumDepth
    kTooMany,    // it and the folders after it pass kMaxAlbumFolders
    kChanged,    // it is no longer the folder that was listed (replaced by a link, say)
};

struct CLeftOutFolder {
    std::string m_strPath;
    EFolderLeftOut m_eReason;
    int m_nError = 0;
};

// Where the publication's own output lies, so that a source holding it never takes its
// pages folders for albums.
struct CAlbumScanExclusions {
    std::string m_strDestFolder;
    std::string m_strFolderPrefix; // the pages folders are the series of this name
};

// Scans the folders below `rootFolder` (open, root.m_strPath standing for it) into
// root.m_arrAlbums, taking pictures with `isPicture` (a file name test). A folder with no
// picture anywhere below it is no album. Folders left out for a limit or a failure are added
// to `leftOut`.
void ScanAlbumFolders(CAlbumFolder& root, const CFileDescriptor& rootFolder,
                      bool (*isPicture)(std::string_view name),
                      const CAlbumScanExclusions& exclusions, std::vector<CLeftOutFolder>& leftOut);

// The name of an album's folder in its parent's pages folder: lower-cased, with the
// characters names cannot hold (controls, / \ : * ? " < > |) and every dot as "_", cut to a
// length every file system takes, never empty. Lower case and no dot keep it apart from every
// page, picture and placeholder.
std::string AlbumFolderName(std::string_view folderName);
