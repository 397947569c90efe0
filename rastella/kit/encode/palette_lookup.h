// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The nearest palette colour of any colour, exactly, fast enough for every pixel of a photo.

#include <cstdint>
#include <vector>

class CPaletteLookup {
  public:
    struct CColor {
        int r, g, b;
    };
    explicit CPaletteLookup(std::vector<CColor> palette);

    // Index of the palette colour nearest to (r, g, b) in plain RGB distance; each channel 0..255.
    int Nearest(int r, int g, int b);
    // Index of the palette colour nearest to the centre of the cube of 4 x 4 x 4 colours that holds
    // (r, g, b): at most a step or two off the exact answer, and several times faster on the
    // endless new colours error diffusion produces, whose carried error makes up the difference.
    int NearestOfCube(int r, int g, int b) {
        const std::size_t cell = CellOf(r, g, b);
        std::uint16_t& index = m_arrCubeNearest[cell];
        if (index == kNoIndex)
            index = static_cast<std::uint16_t>(NearestToCentre(cell));
        return index;
    }
    const CColor& Color(int index) const { return m_arrPalette[static_cast<std::size_t>(index)]; }

  private:
    struct CCandidate {
        int nNear;  // squared distance from the cube to the entry
        int nIndex; // palette index
    };
    static constexpr int kCellBits = 6; // 64 steps per channel: cubes of 4 x 4 x 4 colours
    static constexpr int kCellShift = 8 - kCellBits;
    static constexpr std::uint16_t kNoIndex = 0xFFFF;

    static std::size_t CellOf(int r, int g, int b) {
        return (static_cast<std::size_t>(r >> kCellShift) << (2 * kCellBits)) |
               (static_cast<std::size_t>(g >> kCellShift) << kCellBits) |
               static_cast<std::size_t>(b >> kCellShift);
    }
    static CColor CubeOrigin(std::size_t cell);
    void BuildCell(std::size_t cell);
    int NearestToCentre(std::size_t cell);

    std::vector<CColor> m_arrPalette;
    // Colour space cut into small cubes; each cube lists, once first needed, the only palette
    // entries that can be nearest to a colour inside it.
    std::vector<std::uint32_t> m_arrCellStart; // into m_arrCandidates, or unbuilt
    std::vector<std::uint32_t> m_arrCellCount;
    std::vector<CCandidate> m_arrCandidates;
    std::vector<std::uint16_t> m_arrCubeNearest; // kNoIndex until needed
};
