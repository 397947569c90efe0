// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The option text a save hands to the kit's writer, built from the file name and a set of option
// values. Pure: callers on any thread pass their own values.

#include <string>
#include <string_view>

struct CSaveOptions {
    int m_nQuality = 75;     // LOSSY_QUALITY
    bool m_bCompress = true; // COMPRESS
    bool m_bAppend = false;  // APPEND
    bool m_bGifInterlace = false;
    int m_nPngFilter = 0;      // 0 NONE, 1 SUB, 2 UP, 3 AVERAGE, 4 PAETH, other NONE
    int m_nPngCompress = 0;    // 0 NONE, 1 AVERAGE, 2 MAXIMUM, other AVERAGE
    int m_nTiffCompress = 0;   // 0 LZW, 1 PACKBITS, 2 MODCCITT, 3 GROUP3, 4 GROUP4, other PACKBITS
    int m_nTiffColorModel = 0; // 0 RGB, other CMYK
    int m_nTiffFillOrder = 2;
    std::string m_strArtist;
    std::string m_strCopyright;
};

// The text for path: the name part from the last "/" or "\" on (the separator included; none
// gives an empty part) is searched, case-sensitively, for ".jpg"/".JPG", then ".png"/".PNG",
// then ".tif"/".TIF", then ".gif"/".GIF"; each match replaces the text, so the last one wins, and
// no match gives an empty text. A name that matches none of these but holds ".webp"/".WEBP" gets
// the quality and OVERWRITE lines, so that names matched before keep the text they had. Every line
// ends with "\r"; TIFF and GIF texts start with an empty line. The text has no fixed size and the
// whole name part is searched, so neither a long name nor long artist and copyright values is cut.
// A line break inside the artist or copyright would start a line of its own and could set any other
// option, so each becomes a blank.
std::string BuildSaveOptionText(std::string_view path, const CSaveOptions& options);
