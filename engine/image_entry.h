// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One image of the publication, and the names the publication derives from it.

#include <string>
#include <string_view>
#include <vector>

struct IMAGEENTRY {
    std::string m_strPath; // the source path as found, for opening the file
    std::string m_strKey;  // the same path lower-cased: keys the captions, names the outputs
    // The entry's full-size copy and thumbnail in the pages folder, given when a run starts
    // (AssignOutputNames); empty until then.
    std::string m_strPictureName{};
    std::string m_strThumbnailName{};
};

// The file name part of an entry key (after its last "/").
std::string_view ImageFileName(std::string_view key);

// The file name before its last dot; empty when the name has no dot.
std::string_view ImageBaseName(std::string_view key);

// "thn_" + base name + ".jpg": thumbnails are always JPEG files.
std::string ThumbnailName(std::string_view key);

// Base name + ".jpg" for a JPEG quality above 0, else + ".gif".
std::string PictureName(std::string_view key, int jpegQuality);

// Gives every entry its two output names, in list order, so that no two entries share a file
// (full-size copies and thumbnails count as one set of names): "twin.jpg" and "TWIN.JPG", or
// "pair.jpg" and "pair.png", would otherwise write one file and show one picture twice. An
// entry keeps the names derived from its key where they are free, else takes base[k] in both
// names (as "pair[1].jpg" and "thn_pair[1].jpg") with the smallest k that frees them.
void AssignOutputNames(std::vector<IMAGEENTRY>& images, int jpegQuality);

// The names an entry's files have: those AssignOutputNames gave, else the ones derived from
// its key (for a step run on its own, outside a run).
std::string EntryPictureName(const IMAGEENTRY& entry, int jpegQuality);
std::string EntryThumbnailName(const IMAGEENTRY& entry);
