// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/album_tree.h"

#include "engine/latest_publication.h"
#include "engine/text_case.h"
#include "platform/files/fs_listing.h"
#include "platform/files/fs_paths.h"

#include <cerrno>

namespace {

// Builds the tree of source folders that hold pictures and derives output folder names from their
// names. ScanAlbumFolders clears the root and starts a CAlbumScan, which walks depth first through
// open folder handles. The folder count and the too-many flag are shared by the whole walk.
// Unreadable folders and those beyond the limits are added to the caller's leftOut list while the
// walk goes on.
constexpr std::size_t kMaxAlbumNameBytes = 120;

class CAlbumScan {
  public:
    CAlbumScan(bool (*isPicture)(std::string_view), const CAlbumScanExclusions& exclusions,
               std::vector<CLeftOutFolder>& leftOut)
        : m_isPicture(isPicture), m_exclusions(exclusions), m_leftOut(leftOut) {}

    void Scan(CAlbumFolder& folder, const CFileDescriptor& open, int depth) {
        // Taken from the open handle, so a later run can tell whether the same folder still stands
        // at this path.
        folder.m_identity = IdentityOf(open);
        // Pages folders are looked for only where the output goes; elsewhere a folder with such a
        // name is an ordinary album.
        const bool holdsOutput = !m_exclusions.m_strDestFolder.empty() &&
                                 IsFolder(m_exclusions.m_strDestFolder) &&
                                 SameFile(folder.m_strPath, m_exclusions.m_strDestFolder);
        bool readable = false;
        int error = 0;
        const std::vector<CFolderEntry> entries =
            ListOpenFolder(open, folder.m_strPath, "*", readable, error);
        // What could be listed is published; the rest is named.
        if (!readable)
            m_leftOut.push_back({folder.m_strPath, EFolderLeftOut::kUnreadable, error});
        bool deeperLeftOut = false;
        for (const CFolderEntry& entry : entries) {
            if (!entry.m_bFolder) {
                if (m_isPicture(entry.m_strName)) {
                    folder.m_arrPictures.push_back(entry.m_strName);
                    ++folder.m_nPictures;
                }
                continue;
            }
            // Hidden folders and links are passed over without a note. A link could lead out of
            // the source or back up into it.
            if (entry.m_strName.starts_with('.') || entry.m_bLink)
                continue;
            if (holdsOutput && NumberInSeries(entry.m_strName, m_exclusions.m_strFolderPrefix) >= 0)
                continue;
            if (!m_exclusions.m_strDestFolder.empty() &&
                SameFile(entry.m_strPath, m_exclusions.m_strDestFolder))
                continue;
            // The root has depth 0. The first folder too deep reports its parent once, and
            // pictures listed after it are still taken.
            if (depth >= kMaxAlbumDepth) {
                if (!deeperLeftOut)
                    m_leftOut.push_back({folder.m_strPath, EFolderLeftOut::kTooDeep});
                deeperLeftOut = true;
                continue;
            }
            // The limit counts folders opened in the whole scan, including those that turn out to
            // hold no pictures, and is reported once.
            if (m_nFolders >= kMaxAlbumFolders) {
                if (!m_bTooMany)
                    m_leftOut.push_back({entry.m_strPath, EFolderLeftOut::kTooMany});
                m_bTooMany = true;
                continue;
            }
            ++m_nFolders;
            const CFileDescriptor below = OpenFolderBelow(open, entry.m_strName);
            if (!below.Valid()) {
                // A link put in the folder's place since the listing is passed over as one.
                if (errno != ELOOP && errno != ENOTDIR)
                    m_leftOut.push_back({entry.m_strPath, EFolderLeftOut::kUnreadable, errno});
                continue;
            }
            CAlbumFolder album;
            album.m_strPath = entry.m_strPath;
            album.m_strName = entry.m_strName;
            Scan(album, below, depth + 1);
            // Filled only when the recursion returns: a folder without pictures of its own stays
            // if an album below has some, and an empty branch is dropped.
            if (album.m_nAllPictures > 0)
                folder.m_arrAlbums.push_back(std::move(album));
        }
        // With 2 pictures of its own and albums totalling 5 and 3, the folder's total is 10.
        folder.m_nAllPictures = folder.m_nPictures;
        for (const CAlbumFolder& album : folder.m_arrAlbums)
            folder.m_nAllPictures += album.m_nAllPictures;
    }

  private:
    bool (*m_isPicture)(std::string_view);
    // Held by reference, so the exclusions and the list must outlive the scan.
    const CAlbumScanExclusions& m_exclusions;
    std::vector<CLeftOutFolder>& m_leftOut;
    int m_nFolders = 0;
    bool m_bTooMany = false;
};

} // namespace

void ScanAlbumFolders(CAlbumFolder& root, const CFileDescriptor& rootFolder,
                      bool (*isPicture)(std::string_view name),
                      const CAlbumScanExclusions& exclusions,
                      std::vector<CLeftOutFolder>& leftOut) {
    // The path is kept, because the scan reads it. A root filled before would otherwise get its
    // albums and pictures twice.
    root.m_arrAlbums.clear();
    root.m_arrPictures.clear();
    root.m_nPictures = 0;
    CAlbumScan(isPicture, exclusions, leftOut).Scan(root, rootFolder, 0);
}

// "Trip: Rome.1" becomes "trip_ rome_1". Two folders can end up with the same name, so the caller
// has to tell them apart.
std::string AlbumFolderName(std::string_view folderName) {
    std::string name = LowerAscii(folderName);
    for (char& c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f || c == '.' ||
            std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos)
            c = '_';
    if (name.size() > kMaxAlbumNameBytes) {
        // If a three-byte character fills bytes 119 to 121, byte 120 is a continuation byte, so
        // the cut moves back to 119 and drops the whole character.
        std::size_t cut = kMaxAlbumNameBytes;
        // Never half a UTF-8 sequence: back up to the start of one.
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
            --cut;
        name.resize(cut);
    }
    return name.empty() ? std::string("album") : name;
}
