// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What an updatable publication keeps about itself, in a hidden file of its pages folder: for
// each picture the source it came from (path, size, modification time), the settings its two
// groups of outputs were made with and what the pages need to know of them; the style the
// publication was made with; and every file of the pages folder it wrote, so that a later
// update removes those it no longer writes and never a file it did not write.

#include "engine/picture_facts.h"
#include "platform/files/fs_file_stamp.h"

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>

// The file's name in the pages folder: hidden, so no listing, page or upload takes it.
inline constexpr char g_strUpdateManifestName[] = ".galvista-manifest";

struct CManifestPicture {
    CFileStamp m_stamp; // the source's
    // The settings and output names each group of outputs was made with: the full-size group
    // (full-size and screen-size copies) and the thumbnail group (thumbnails of both densities).
    std::string m_strPictureKey;
    std::string m_strThumbnailKey;
    CPictureFacts m_facts;
};

struct CUpdateManifest {
    std::string m_strMainPage; // file name in the destination
    std::string m_strStyleKey; // the style's folder and its files' stamps
    std::map<std::string, CManifestPicture> m_mapPictures; // by source path as found
    std::set<std::string> m_setFiles;                      // names in the pages folder written
    // Albums: source folder as found -> the album's folder in the pages folder.
    std::map<std::string, std::string> m_mapAlbums;
};

// The largest manifest read or written. A record that would pass it is not written (the write
// fails), so every manifest written can be read back.
inline constexpr std::uint64_t kMaxManifestBytes = 256u << 20;
// The longest record line: a path, the settings keys and the style's list of files.
inline constexpr std::size_t kMaxManifestLineBytes = 16u << 20;

// Which records a reader keeps. The file is read as a stream, so what is kept bounds the
// memory a reading takes: a picture record is of use only for a source the run publishes,
// and a file or album only while its name is in the pages folder. Unset: keep all.
struct CManifestFilter {
    std::function<bool(const std::string& source)> m_fnKeepPicture;
    std::function<bool(const std::string& name)> m_fnKeepName; // files and album folders
};

// Reads the manifest, keeping what the filter keeps; a missing or damaged one (or one larger
// than kMaxManifestBytes) reads as empty (nothing known) and false.
bool ReadUpdateManifest(const std::string& path, CUpdateManifest& manifest,
                        const CManifestFilter& filter = {});
// Reads only the main page a manifest names, without reading on; false when the file is none.
bool ReadManifestMainPage(const std::string& path, std::string& mainPage);
// Writes it whole, replacing the earlier one by a rename; false when it cannot be written or
// would be larger than a reader takes (the earlier one then stays).
bool WriteUpdateManifest(const std::string& path, const CUpdateManifest& manifest);
