// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// HEIF files written box by box, to say exactly what a hostile file declares: items, their
// properties and references, and hand-made HEVC parameter sets whose sizes are chosen freely.

#include <cstdint>
#include <string>
#include <vector>

namespace heif_boxes {
using Bytes = std::vector<std::uint8_t>;

Bytes Box(const char* type, const Bytes& payload);
Bytes FullBox(const char* type, int version, std::uint32_t flags, const Bytes& payload);

// HEVC NAL units: a video and a picture parameter set, a sequence parameter set coding
// width x height, and the start of an intra slice (cut short: enough to make a decoder
// allocate its picture).
Bytes Vps();
Bytes Sps(std::uint32_t width, std::uint32_t height);
Bytes Pps();
Bytes IdrSlice();
// The NAL units with 4-byte lengths in front, as item data holds them.
Bytes LengthPrefixed(const std::vector<Bytes>& units);

// An 8-bit 4:2:0 Main profile configuration holding the NAL units.
Bytes Hvcc(const std::vector<Bytes>& units);
Bytes Ispe(std::uint32_t width, std::uint32_t height);
// A colr box holding an ICC profile of that many bytes.
Bytes ProfileColr(std::size_t size);
// A grid description of rows x columns tiles building width x height (32-bit fields).
Bytes GridDescription(int rows, int columns, std::uint32_t width, std::uint32_t height);

struct CItem {
    std::uint16_t nId;
    std::string strType; // four characters
    bool bHidden = false;
    std::size_t nDataOffset = 0;             // within the mdat payload
    std::size_t nDataSize = 0;               // 0: no location
    std::vector<std::uint8_t> arrProperties; // indices into the properties, from 1
};

struct CFile {
    std::vector<CItem> arrItems;
    std::vector<Bytes> arrProperties;
    std::uint16_t nPrimary = 1;
    Bytes data; // the mdat payload
    // dimg references from one item to others, as (from, [to...]).
    std::vector<std::pair<std::uint16_t, std::vector<std::uint16_t>>> arrGrids;
};

Bytes Write(const CFile& file);

// A one-item file: an hvc1 primary image with the configuration, ispe and any further
// properties given, its data the units given (length-prefixed).
Bytes OneImage(const std::vector<Bytes>& configuration, std::uint32_t width, std::uint32_t height,
               const std::vector<Bytes>& data, const std::vector<Bytes>& extraProperties = {});
} // namespace heif_boxes
