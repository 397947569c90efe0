// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One image of the publication, and the names the publication derives from it.

#include "engine/picture_facts.h"
#include "engine/style_placeholders.h"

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
    // Its extra outputs, named only when the run's style asks for them.
    std::string m_strThumbDoubleName{};
    std::string m_strScreenCopyName{};
    std::string m_strWebpScreenName{};
    std::string m_strWebpThumbName{};
    std::string m_strWebpDoubleName{};
    CPictureFacts m_facts{}; // filled by the conversion
    // Where the file is opened: its path through the descriptor of the folder it was listed
    // in, so that it is read from that folder whatever its path leads to now; empty: m_strPath.
    std::string m_strOpenPath{};
    // The conversion could not read it: it has no outputs and no place on the pages.
    bool m_bLeftOut = false;
};

// A source the system could not read: its path, and the error met.
struct CReadFailure {
    std::string m_strPath;
    int m_nError = 0;
};

// The path an entry's file is opened by.
inline const std::string& SourceOpenPath(const IMAGEENTRY& entry) {
    return entry.m_strOpenPath.empty() ? entry.m_strPath : entry.m_strOpenPath;
}

// The file name part of an entry key (after its last "/").
std::string_view ImageFileName(std::string_view key);

// The file name before its last dot; empty when the name has no dot.
std::string_view ImageBaseName(std::string_view key);

// "thn_" + base name + ".jpg": thumbnails are always JPEG files.
std::string ThumbnailName(std::string_view key);

// Base name + ".jpg" for a JPEG quality above 0, else + ".gif".
std::string PictureName(std::string_view key, int jpegQuality);

// The extra outputs carry the thumbnails' prefix too, the prefix the scan never takes as a
// source: "thn_" + base name + "_2x.jpg" for the double-density thumbnail, "thn_" + base name +
// "_screen" + the full-size copy's extension for the screen-size copy.
std::string ThumbDoubleName(std::string_view key);
std::string ScreenCopyName(std::string_view key, int jpegQuality);
// The WebP versions take the names of their JPEG counterparts with ".webp": "thn_" + base name
// + "_screen.webp", "thn_" + base name + ".webp" and "thn_" + base name + "_2x.webp".
std::string WebpScreenName(std::string_view key);
std::string WebpThumbName(std::string_view key);
std::string WebpDoubleName(std::string_view key);

// Gives every entry its output names, in list order, so that no two entries share a file
// (full-size copies, thumbnails and the extra outputs the style asks for count as one set of
// names): "twin.jpg" and "TWIN.JPG", or "pair.jpg" and "pair.png", would otherwise write one
// file and show one picture twice. An entry keeps the names derived from its key where they
// are free, else takes base[k] in all its names (as "pair[1].jpg" and "thn_pair[1].jpg") with
// the smallest k that frees them. Control characters in a base become "_" and a base longer than
// 200 bytes is cut, so that every name can be written and uploaded. Extra outputs the style does
// not ask for get no name and take none.
void AssignOutputNames(std::vector<IMAGEENTRY>& images, int jpegQuality,
                       const CStylePlaceholders& placeholders = {});

// The names an entry's files have: those AssignOutputNames gave, else the ones derived from
// its key (for a step run on its own, outside a run).
std::string EntryPictureName(const IMAGEENTRY& entry, int jpegQuality);
std::string EntryThumbnailName(const IMAGEENTRY& entry);
// Likewise for the extra outputs; empty for one that is not asked for.
std::string EntryThumbDoubleName(const IMAGEENTRY& entry, const CStylePlaceholders& placeholders);
std::string EntryScreenCopyName(const IMAGEENTRY& entry, const CStylePlaceholders& placeholders,
                                int jpegQuality);
std::string EntryWebpScreenName(const IMAGEENTRY& entry, const CStylePlaceholders& placeholders);
std::string EntryWebpThumbName(const IMAGEENTRY& entry, const CStylePlaceholders& placeholders);
std::string EntryWebpDoubleName(const IMAGEENTRY& entry, const CStylePlaceholders& placeholders);
