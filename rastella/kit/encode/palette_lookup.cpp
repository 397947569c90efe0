// SPDX-License-Identifier: GPL-3.0-or-later
#include "rastella/kit/encode/palette_lookup.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {

constexpr std::uint32_t kUnbuilt = std::numeric_limits<std::uint32_t>::max();

// Squared distance from c to the nearest and to the farthest point of [low, low + side).
int NearSquare(int c, int low, int side) {
    const int high = low + side - 1;
    const int d = c < low ? low - c : (c > high ? c - high : 0);
    return d * d;
}

int FarSquare(int c, int low, int side) {
    const int high = low + side - 1;
    const int d = std::max(std::abs(c - low), std::abs(c - high));
    return d * d;
}

} // namespace

CPaletteLookup::CPaletteLookup(std::vector<CColor> palette)
    : m_arrPalette(std::move(palette)), m_arrCellStart(std::size_t{1} << (3 * kCellBits), kUnbuilt),
      m_arrCellCount(m_arrCellStart.size(), 0), m_arrCubeNearest(m_arrCellStart.size(), kNoIndex) {}

CPaletteLookup::CColor CPaletteLookup::CubeOrigin(std::size_t cell) {
    constexpr std::size_t kMask = (1 << kCellBits) - 1;
    return {static_cast<int>(cell >> (2 * kCellBits)) << kCellShift,
            static_cast<int>((cell >> kCellBits) & kMask) << kCellShift,
            static_cast<int>(cell & kMask) << kCellShift};
}

void CPaletteLookup::BuildCell(std::size_t cell) {
    const int side = 1 << kCellShift;
    const auto [r0, g0, b0] = CubeOrigin(cell);
    // An entry can only be nearest to some colour of the cube if its nearest point is no farther
    // than the farthest point of the entry that is best in the worst case.
    int bound = std::numeric_limits<int>::max();
    for (const CColor& c : m_arrPalette)
        bound = std::min(bound, FarSquare(c.r, r0, side) + FarSquare(c.g, g0, side) +
                                    FarSquare(c.b, b0, side));
    std::vector<CCandidate> found;
    for (std::size_t i = 0; i < m_arrPalette.size(); ++i) {
        const CColor& c = m_arrPalette[i];
        const int near =
            NearSquare(c.r, r0, side) + NearSquare(c.g, g0, side) + NearSquare(c.b, b0, side);
        if (near <= bound)
            found.push_back({near, static_cast<int>(i)});
    }
    // Nearest first: a lookup stops at the first entry that cannot beat what it has.
    std::sort(found.begin(), found.end(),
              [](const CCandidate& a, const CCandidate& b) { return a.nNear < b.nNear; });
    m_arrCellStart[cell] = static_cast<std::uint32_t>(m_arrCandidates.size());
    m_arrCandidates.insert(m_arrCandidates.end(), found.begin(), found.end());
    m_arrCellCount[cell] = static_cast<std::uint32_t>(found.size());
}

int CPaletteLookup::Nearest(int r, int g, int b) {
    const std::size_t cell = CellOf(r, g, b);
    if (m_arrCellStart[cell] == kUnbuilt)
        BuildCell(cell);
    const CCandidate* candidate = m_arrCandidates.data() + m_arrCellStart[cell];
    const CCandidate* end = candidate + m_arrCellCount[cell];
    int best = candidate->nIndex;
    int bestDistance = std::numeric_limits<int>::max();
    for (; candidate != end && candidate->nNear < bestDistance; ++candidate) {
        const CColor& c = m_arrPalette[static_cast<std::size_t>(candidate->nIndex)];
        const int distance = (c.r - r) * (c.r - r) + (c.g - g) * (c.g - g) + (c.b - b) * (c.b - b);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = candidate->nIndex;
        }
    }
    return best;
}

int CPaletteLookup::NearestToCentre(std::size_t cell) {
    const int half = (1 << kCellShift) / 2;
    const auto [r, g, b] = CubeOrigin(cell);
    return Nearest(r + half, g + half, b + half);
}
