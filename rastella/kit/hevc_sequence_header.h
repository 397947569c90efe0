// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The picture size an HEVC sequence parameter set codes: the size the decoder allocates its
// pictures at, whatever the container says.

#include <cstddef>
#include <cstdint>
#include <optional>

struct CCodedSize {
    std::uint32_t nWidth = 0;
    std::uint32_t nHeight = 0;
};

// HEVC's type for a sequence parameter set NAL unit.
inline constexpr int kHevcSequenceParameterSet = 33;

// The type of the NAL unit starting with the two header bytes at nal.
inline int HevcNalType(const std::uint8_t* nal) {
    return (nal[0] >> 1) & 0x3F;
}

// The coded size of a sequence parameter set NAL unit (its header included), or null when the
// unit is cut short before it.
std::optional<CCodedSize> HevcCodedSize(const std::uint8_t* nal, std::size_t size);
