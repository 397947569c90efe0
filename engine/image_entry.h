// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One image of the publication, and the names the publication derives from it.

#include <string>
#include <string_view>

struct IMAGEENTRY {
    std::string m_strPath; // the source path as found, for opening the file
    std::string m_strKey;  // the same path lower-cased: names the outputs, keys the captions
};

// The file name part of an entry key (after its last "/").
std::string_view ImageFileName(std::string_view key);

// The file name before its last dot; empty when the name has no dot.
std::string_view ImageBaseName(std::string_view key);

// "thn_" + base name + ".jpg": thumbnails are always JPEG files.
std::string ThumbnailName(std::string_view key);

// Base name + ".jpg" for a JPEG quality above 0, else + ".gif".
std::string PictureName(std::string_view key, int jpegQuality);
