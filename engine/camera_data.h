// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The date a photo was taken and the camera that took it, from the EXIF data of its file. Only
// these two are read: positions and every other field stay in the source.

#include <string>
#include <string_view>

struct CCameraData {
    std::string m_strDateTaken; // "YYYY-MM-DD HH:MM", empty when absent or not a date
    std::string m_strCamera;    // make and model, printable ASCII; empty when absent
};

// Reads the file's EXIF block; empty texts when there is none or it cannot be read.
CCameraData ReadCameraData(const std::string& path);

// When a photo was taken, as its EXIF block says: the camera's clock as written
// (DateTimeOriginal) and, when the file names it (OffsetTimeOriginal), that clock's offset
// from UTC.
struct CExifDateTime {
    int m_nYear = 0, m_nMonth = 0, m_nDay = 0;
    int m_nHour = 0, m_nMinute = 0, m_nSecond = 0;
    bool m_bHasOffset = false;
    int m_nOffsetMinutes = 0; // east of UTC
};

// The date taken of the file's EXIF block; false when there is no block, no date or no valid
// one. Only the block is read, never the pixels.
bool ReadExifDateTime(const std::string& path, CExifDateTime& taken);

// "2024:07:14 18:05:33" with "+02:00" (or empty: no offset) into a date; false for anything
// that is no valid date, the all-zero date of an unset clock included. An offset that is not
// "+HH:MM" or "-HH:MM" within 14 hours counts as absent.
bool ParseExifDateTime(std::string_view date, std::string_view offset, CExifDateTime& taken);

// "2024:07:14 18:05:33" -> "2024-07-14 18:05"; empty for anything else, the all-zero date
// cameras write for an unset clock included.
std::string DateTakenText(std::string_view exifDate);

// Make and model in one text: the model alone when it starts with the make's first word
// ("Canon" + "Canon EOS 5D", "NIKON CORPORATION" + "NIKON D850"). Both are cleaned first:
// only printable ASCII kept, blanks trimmed and runs of blanks made one, at most
// kCameraTextLimit characters each.
std::string CameraText(std::string_view make, std::string_view model);
inline constexpr std::size_t kCameraTextLimit = 100;

// The camera text for a page: HTML-escaped, and no two capital letters left side by side
// (the second and later of a run written as character references), so that a text from a
// file can never hold a placeholder for a later step to fill.
std::string CameraTextForPage(std::string_view camera);
