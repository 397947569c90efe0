// SPDX-License-Identifier: GPL-3.0-or-later
#include "rastella/kit/hevc_sequence_header.h"

#include <vector>

namespace {

// Bits of a NAL unit's payload, emulation prevention bytes (00 00 03) taken out.
class CBitReader {
  public:
    // A 3 is dropped only after two or more zeros, and the count then restarts: 00 00 03 00 00 03
    // 01 is stored as 00 00 00 00 01.
    CBitReader(const std::uint8_t* bytes, std::size_t size) {
        int zeros = 0;
        for (std::size_t i = 0; i < size; ++i) {
            if (zeros >= 2 && bytes[i] == 3) {
                zeros = 0;
                continue;
            }
            zeros = bytes[i] == 0 ? zeros + 1 : 0;
            m_arrBytes.push_back(bytes[i]);
        }
    }

    // Most significant bit first. A count of 0 succeeds with 0, which Skip and Unsigned rely on.
    bool Bits(int count, std::uint32_t& value) {
        value = 0;
        for (int i = 0; i < count; ++i) {
            if (m_nPos >= m_arrBytes.size() * 8)
                return false;
            value = (value << 1) | ((m_arrBytes[m_nPos / 8] >> (7 - m_nPos % 8)) & 1);
            ++m_nPos;
        }
        return true;
    }
    bool Skip(int count) {
        std::uint32_t ignored = 0;
        for (; count > 16; count -= 16)
            if (!Bits(16, ignored))
                return false;
        return Bits(count, ignored);
    }
    // Exp-Golomb; values beyond 32 bits are refused.
    bool Unsigned(std::uint32_t& value) {
        int zeros = 0;
        std::uint32_t bit = 0;
        while (Bits(1, bit) && bit == 0)
            if (++zeros > 31)
                return false;
        // The loop also ends when the data runs out; Bits clears its result first, so bit is then
        // 0 and the value is refused.
        if (bit != 1)
            return false;
        std::uint32_t rest = 0;
        if (!Bits(zeros, rest))
            return false;
        // 00101 has two zeros and the rest 01, giving (4 - 1) + 1 = 4. With at most 31 zeros the
        // sum cannot overflow.
        value = ((std::uint32_t{1} << zeros) - 1) + rest;
        return true;
    }

  private:
    std::vector<std::uint8_t> m_arrBytes;
    std::size_t m_nPos = 0;
};

// profile_tier_level with its profile present: the general part, then what each sub-layer
// says it carries.
bool SkipProfileTierLevel(CBitReader& bits, std::uint32_t subLayers) {
    if (!bits.Skip(88 + 8))
        return false;
    bool profile[8] = {}, level[8] = {};
    for (std::uint32_t i = 0; i < subLayers; ++i) {
        std::uint32_t p = 0, l = 0;
        if (!bits.Bits(1, p) || !bits.Bits(1, l))
            return false;
        profile[i] = p != 0;
        level[i] = l != 0;
    }
    // The flag pairs are padded to eight once there is a sub-layer: with 2, 4 bits were read and
    // 12 are skipped. The data they announce comes after the padding, hence the second loop.
    if (subLayers > 0 && !bits.Skip(2 * static_cast<int>(8 - subLayers)))
        return false;
    for (std::uint32_t i = 0; i < subLayers; ++i)
        if ((profile[i] && !bits.Skip(88)) || (level[i] && !bits.Skip(8)))
            return false;
    return true;
}

} // namespace

std::optional<CCodedSize> HevcCodedSize(const std::uint8_t* nal, std::size_t size) {
    // Keeps the subtraction of the two header bytes below from wrapping round.
    if (size < 2)
        return std::nullopt;
    CBitReader bits(nal + 2, size - 2);
    std::uint32_t subLayers = 0, id = 0, chroma = 0, separate = 0;
    CCodedSize coded;
    // The fields are read in bitstream order, each only if the one before succeeded. Refusing more
    // than 6 sub-layers keeps the flag arrays and the padding count in range.
    if (!bits.Skip(4) || !bits.Bits(3, subLayers) || !bits.Skip(1) || subLayers > 6 ||
        !SkipProfileTierLevel(bits, subLayers) || !bits.Unsigned(id) || !bits.Unsigned(chroma) ||
        (chroma == 3 && !bits.Bits(1, separate)) || !bits.Unsigned(coded.nWidth) ||
        !bits.Unsigned(coded.nHeight))
        return std::nullopt;
    return coded;
}
