// SPDX-License-Identifier: GPL-3.0-or-later
// The orientation an EXIF block gives, from well-formed blocks and from damaged or hostile ones
// (which read as "as stored", never as a crash or a hang).
#include "rastella/kit/exif_orientation.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

struct CEntry {
    std::uint16_t nTag, nType;
    std::uint32_t nCount, nValue; // a SHORT value sits in the first two bytes
};

// "Exif\0\0", a big-endian TIFF header and one directory at offset 8 holding `entries`, then
// the offset of the next directory.
Bytes ExifBlock(const std::vector<CEntry>& entries, std::uint32_t nextIfd = 0) {
    Bytes b = {'E', 'x', 'i', 'f', 0, 0, 'M', 'M', 0, 42, 0, 0, 0, 8};
    auto u16 = [&b](unsigned v) {
        b.push_back(static_cast<std::uint8_t>(v >> 8));
        b.push_back(static_cast<std::uint8_t>(v));
    };
    auto u32 = [&u16](std::uint32_t v) {
        u16(v >> 16);
        u16(v & 0xFFFF);
    };
    u16(static_cast<unsigned>(entries.size()));
    for (const CEntry& e : entries) {
        u16(e.nTag);
        u16(e.nType);
        u32(e.nCount);
        if (e.nType == 3) {
            u16(e.nValue);
            u16(0);
        } else {
            u32(e.nValue);
        }
    }
    u32(nextIfd);
    return b;
}

constexpr std::uint16_t kOrientation = 0x0112, kExifPointer = 0x8769, kShort = 3, kLong = 4;

struct COrientationCase {
    const char* pszLabel;
    Bytes block;
    int nExpected;
};

TEST(ExifOrientation, ReadsTheTagOrFallsBackToAsStored) {
    Bytes truncated = ExifBlock({{kOrientation, kShort, 1, 6}});
    truncated.erase(truncated.end() - 8, truncated.end()); // the entry cut in its middle
    Bytes farDirectory = ExifBlock({{kOrientation, kShort, 1, 6}});
    farDirectory[13] = 0xF0; // the first directory beyond the block
    Bytes notExif = ExifBlock({{kOrientation, kShort, 1, 6}});
    notExif[0] = 'X';
    Bytes endless = ExifBlock({{kOrientation, kShort, 1, 6}});
    endless[14] = 0xFF; // 65535 entries announced, one there
    endless[15] = 0xFF;
    const COrientationCase cases[] = {
        {"turned", ExifBlock({{kOrientation, kShort, 1, 6}}), 6},
        {"every_value_up_to_eight", ExifBlock({{kOrientation, kShort, 1, 8}}), 8},
        {"after_other_tags", ExifBlock({{0x010F, 2, 1, 0}, {kOrientation, kShort, 1, 3}}), 3},
        {"no_orientation", ExifBlock({{0x010F, 2, 1, 0}}), 1},
        {"value_out_of_range", ExifBlock({{kOrientation, kShort, 1, 9}}), 1},
        {"value_zero", ExifBlock({{kOrientation, kShort, 1, 0}}), 1},
        {"wrong_type", ExifBlock({{kOrientation, kLong, 1, 6}}), 1},
        {"no_components", ExifBlock({{kOrientation, kShort, 0, 6}}), 1},
        {"not_exif", notExif, 1},
        {"header_only", Bytes{'E', 'x', 'i', 'f', 0, 0, 'M', 'M', 0, 42}, 1},
        {"truncated_entry", truncated, 1},
        {"directory_beyond_the_block", farDirectory, 1},
        // A directory that announces more entries than the block holds: those there are read.
        {"more_entries_announced_than_there", endless, 6},
        // Directories that point back at themselves end, keeping what was read.
        {"next_directory_loops", ExifBlock({{kOrientation, kShort, 1, 6}}, 8), 6},
        {"sub_directory_loops",
         ExifBlock({{kOrientation, kShort, 1, 6}, {kExifPointer, kLong, 1, 8}}), 6},
    };
    for (const COrientationCase& c : cases)
        EXPECT_EQ(ExifOrientation(c.block.data(), c.block.size()), c.nExpected) << c.pszLabel;
    EXPECT_EQ(ExifOrientation(nullptr, 0), 1);
}

} // namespace
