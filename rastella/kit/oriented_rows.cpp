// SPDX-License-Identifier: GPL-3.0-or-later
#include "rastella/kit/oriented_rows.h"

#include "rastella/kit/exif_orientation.h"

#include <algorithm>
#include <cstring>

COrientedRows::COrientedRows(CDibSection& target, int orientation)
    : m_target(target), m_nOrientation(orientation), m_nBytes(target.BitsPerPixel() / 8) {
    const bool transposed = OrientationTransposes(orientation);
    m_nStoredWidth = transposed ? target.Height() : target.Width();
    m_nStoredHeight = transposed ? target.Width() : target.Height();
}

std::uint8_t* COrientedRows::DirectRow(int storedY) {
    return m_nOrientation == 1 ? m_target.Row(storedY) : nullptr;
}

void COrientedRows::PutRows(int storedY, const std::uint8_t* rows, std::size_t stride, int count) {
    if (OrientationTransposes(m_nOrientation)) {
        if (m_nBytes == 3)
            PutTransposed<3>(storedY, rows, stride, count);
        else
            PutTransposed<1>(storedY, rows, stride, count);
        return;
    }
    const bool mirror = m_nOrientation == 2 || m_nOrientation == 3;
    const bool flip = m_nOrientation == 3 || m_nOrientation == 4;
    const std::size_t rowBytes = static_cast<std::size_t>(m_nStoredWidth) * m_nBytes;
    for (int k = 0; k < count; ++k) {
        const int y = storedY + k;
        const std::uint8_t* src = rows + stride * k;
        std::uint8_t* dst = m_target.Row(flip ? m_nStoredHeight - 1 - y : y);
        if (!mirror) {
            std::memcpy(dst, src, rowBytes);
            continue;
        }
        for (int x = 0; x < m_nStoredWidth; ++x)
            std::memcpy(dst + static_cast<std::size_t>(m_nStoredWidth - 1 - x) * m_nBytes,
                        src + static_cast<std::size_t>(x) * m_nBytes, m_nBytes);
    }
}

template <int Bytes>
void COrientedRows::PutTransposed(int storedY, const std::uint8_t* rows, std::size_t stride,
                                  int count) {
    // A stored column becomes an upright row: 5 and 6 keep the column order top to bottom,
    // 7 and 8 reverse it; 5 and 8 keep the row order left to right, 6 and 7 reverse it.
    const bool columnsReversed = m_nOrientation == 7 || m_nOrientation == 8;
    const bool rowsReversed = m_nOrientation == 6 || m_nOrientation == 7;
    for (int x = 0; x < m_nStoredWidth; ++x) {
        std::uint8_t* dst = m_target.Row(columnsReversed ? m_nStoredWidth - 1 - x : x);
        const std::uint8_t* src = rows + static_cast<std::size_t>(x) * Bytes;
        for (int k = 0; k < count; ++k, src += stride) {
            const int y = storedY + k;
            const int upright = rowsReversed ? m_nStoredHeight - 1 - y : y;
            std::uint8_t* p = dst + static_cast<std::size_t>(upright) * Bytes;
            for (int c = 0; c < Bytes; ++c)
                p[c] = src[c];
        }
    }
}
