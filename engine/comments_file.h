// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "_comments.txt": the captions and tooltips of a destination folder, kept between runs.
// Records of three CR LF-ended lines: the image key, the caption, the tooltip. In the caption
// and tooltip a CR is written as the byte 16 and an LF as the byte 17, so each stays one line;
// the caption's double quotes are written as "&quot;" (and are not turned back on reading).
// Lines read may end with CR LF, LF or CR alone. The file is only ever opened as a regular
// file, and written by replacing it whole: a FIFO or a link of that name is never waited on
// or written through.

#include <cstdint>
#include <map>
#include <string>

using CCaptionMap = std::map<std::string, std::string>;

inline constexpr char g_strCommentsFileName[] = "_comments.txt";

// No captions file larger than this is read: a real one holds a few hundred bytes a picture.
inline constexpr std::uint64_t kMaxCommentsFileBytes = 64u << 20;

enum class ECommentsLoad {
    kLoaded,
    kUnreadable, // no regular file of that name, or it could not be read
    kTooLarge,   // larger than kMaxCommentsFileBytes: not read
};

// Adds the file's records to the maps, replacing entries with the same key. The maps are left
// unchanged unless the whole file was read.
ECommentsLoad LoadComments(const std::string& path, CCaptionMap& descriptions,
                           CCaptionMap& tooltips);

// Writes one record for every key of either map (a key missing from one map has an empty
// text there). False when the file cannot be written.
bool SaveComments(const std::string& path, const CCaptionMap& descriptions,
                  const CCaptionMap& tooltips);
