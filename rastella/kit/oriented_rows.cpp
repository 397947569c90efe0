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
    // A block of columns at a time: each strip row gives a short contiguous read, and the
    // block's upright rows, written side by side, stay in the cache until the block is done.
    constexpr int kBlock = 16;
    std::uint8_t* dst[kBlock];
    for (int x0 = 0; x0 < m_nStoredWidth; x0 += kBlock) {
        const int n = std::min(kBlock, m_nStoredWidth - x0);
        for (int i = 0; i < n; ++i)
            dst[i] = m_target.Row(columnsReversed ? m_nStoredWidth - 1 - (x0 + i) : x0 + i);
        for (int k = 0; k < count; ++k) {
            const int y = storedY + k;
            const std::size_t upright =
                static_cast<std::size_t>(rowsReversed ? m_nStoredHeight - 1 - y : y) * Bytes;
            const std::uint8_t* src = rows + stride * k + static_cast<std::size_t>(x0) * Bytes;
            for (int i = 0; i < n; ++i, src += Bytes)
                std::memcpy(dst[i] + upright, src, Bytes);
        }
    }
}
