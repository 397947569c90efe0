// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Places rows decoded in stored order into a picture that shows upright, turning and mirroring
// as an EXIF orientation asks, so that no second full-size buffer is needed.

#include "platform/drawing/dib_section.h"

#include <cstddef>
#include <cstdint>

class COrientedRows {
  public:
    // target has the upright size (width and height swapped for orientations 5 to 8) and 1 or 3
    // bytes per pixel; orientation is 1 to 8.
    COrientedRows(CDibSection& target, int orientation);

    // Where stored row y can be decoded in place; null when the orientation needs PutRows.
    std::uint8_t* DirectRow(int storedY);
    // Stored rows [storedY, storedY + count), stride bytes apart, each storedWidth pixels.
    void PutRows(int storedY, const std::uint8_t* rows, std::size_t stride, int count);

  private:
    template <int Bytes>
    void PutTransposed(int storedY, const std::uint8_t* rows, std::size_t stride, int count);

    CDibSection& m_target;
    int m_nOrientation;
    int m_nBytes;
    int m_nStoredWidth;
    int m_nStoredHeight;
};
