// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small JPEG files with an EXIF block written at test time, for the tests that read camera
// data and dates taken.

#include <cstdint>
#include <string>

struct CExifFields {
    std::string m_strMake;
    std::string m_strModel;
    std::string m_strDateTaken;     // DateTimeOriginal as stored
    bool m_bGps = false;            // a latitude of 51 deg N
    std::string m_strOffsetTaken{}; // OffsetTimeOriginal as stored ("+02:00")
};

// A 64 x 48 JPEG with an EXIF block holding the fields (empty texts are left out): the picture
// is saved through the imaging library, the block put right after its start marker.
void MakeJpegWithExif(const std::string& path, const CExifFields& fields);

// Sets the file's modification time, in seconds since 1970 (UTC).
void SetModificationTime(const std::string& path, std::int64_t seconds);
