// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The orientation tag of an EXIF block: how the stored pixels must be turned to show upright.

#include <cstddef>
#include <cstdint>

// The payload of an APP1 segment (starting with "Exif\0\0"). Returns 1 to 8; 1 (as stored) when
// the block is not EXIF, is damaged or has no valid orientation.
int ExifOrientation(const std::uint8_t* data, std::size_t size);

// Orientations 5 to 8 swap width and height.
inline bool OrientationTransposes(int orientation) {
    return orientation >= 5 && orientation <= 8;
}
