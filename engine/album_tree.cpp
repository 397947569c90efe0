// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/album_tree.h"

#include "engine/latest_publication.h"
#include "engine/text_case.h"
#include "platform/files/fs_listing.h"
#include "platform/files/fs_paths.h"

#include <sys/stat.h>

namespace {

constexpr std::size_t kMaxAlbumNameBytes = 120;

// A real folder: never a link to one.
bool IsPlainFolder(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

class CAlbumScan {
  public:
    CAlbumScan(bool (*isPicture)(std::string_view), const CAlbumScanExclusions& exclusions)
        : m_isPicture(isPicture), m_exclusions(exclusions) {}

    void Scan(CAlbumFolder& folder, int depth) {
        const bool holdsOutput = !m_exclusions.m_strDestFolder.empty() &&
                                 IsFolder(m_exclusions.m_strDestFolder) &&
                                 SameFile(folder.m_strPath, m_exclusions.m_strDestFolder);
        for (const CFolderEntry& entry : ListFolder(folder.m_strPath, "*")) {
            if (!entry.m_bFolder) {
                if (m_isPicture(entry.m_strName))
                    ++folder.m_nPictures;
                continue;
            }
            if (depth >= kMaxAlbumDepth || m_nFolders >= kMaxAlbumFolders ||
                entry.m_strName.starts_with('.') || !IsPlainFolder(entry.m_strPath))
                continue;
            if (holdsOutput && NumberInSeries(entry.m_strName, m_exclusions.m_strFolderPrefix) >= 0)
                continue;
            if (!m_exclusions.m_strDestFolder.empty() &&
                SameFile(entry.m_strPath, m_exclusions.m_strDestFolder))
                continue;
            ++m_nFolders;
            CAlbumFolder album;
            album.m_strPath = entry.m_strPath;
            album.m_strName = entry.m_strName;
            Scan(album, depth + 1);
            if (album.m_nAllPictures > 0)
                folder.m_arrAlbums.push_back(std::move(album));
        }
        folder.m_nAllPictures = folder.m_nPictures;
        for (const CAlbumFolder& album : folder.m_arrAlbums)
            folder.m_nAllPictures += album.m_nAllPictures;
    }

  private:
    bool (*m_isPicture)(std::string_view);
    const CAlbumScanExclusions& m_exclusions;
    int m_nFolders = 0;
};

} // namespace

void ScanAlbumFolders(CAlbumFolder& root, bool (*isPicture)(std::string_view name),
                      const CAlbumScanExclusions& exclusions) {
    root.m_arrAlbums.clear();
    root.m_nPictures = 0;
    CAlbumScan(isPicture, exclusions).Scan(root, 0);
}

std::string AlbumFolderName(std::string_view folderName) {
    std::string name = LowerAscii(folderName);
    for (char& c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f || c == '.' ||
            std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos)
            c = '_';
    if (name.size() > kMaxAlbumNameBytes) {
        std::size_t cut = kMaxAlbumNameBytes;
        // Never half a UTF-8 sequence: back up to the start of one.
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
            --cut;
        name.resize(cut);
    }
    return name.empty() ? std::string("album") : name;
}
