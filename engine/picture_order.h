// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The order of a list of pictures: by file name (the folder listing's natural order), or by
// the time each was taken, ties by name.

#include "engine/image_entry.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class EPictureOrder { kName, kDate };

// "name" and "date", the words the command line and the profile use.
std::string_view PictureOrderWord(EPictureOrder order);
// False, leaving `order` alone, for any other word.
bool ParsePictureOrder(std::string_view word, EPictureOrder& order);

// When a picture was taken: the date its EXIF block gives, else the file's modification time.
struct CPictureTime {
    std::int64_t m_nUtcSeconds = 0; // compares pictures: seconds since 1970 in UTC
    // The clock to show: the camera's as written when taken from EXIF, else the file's time
    // in the local time zone.
    int m_nYear = 0, m_nMonth = 0, m_nDay = 0;
    int m_nHour = 0, m_nMinute = 0, m_nSecond = 0;
    bool m_bTaken = false; // from the EXIF block; false: the file's time
    bool m_bKnown = false; // false: neither could be read (the file is gone)
};

// Reads the EXIF block only (never the pixels); a date without an offset is taken as local
// time. A damaged block or no block gives the file's time.
CPictureTime ReadPictureTime(const std::string& path);

// The positions of `images` in the order asked for: by name, NaturalLess on the file names;
// by date, the earliest first, pictures of equal time and pictures whose time cannot be read
// (placed last) by name. Dates are read only for the date order.
std::vector<std::size_t> PictureOrder(const std::vector<IMAGEENTRY>& images, EPictureOrder order);

// Puts `images` into that order.
void OrderPictures(std::vector<IMAGEENTRY>& images, EPictureOrder order);
