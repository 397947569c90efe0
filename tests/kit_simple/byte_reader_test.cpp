// SPDX-License-Identifier: GPL-3.0-or-later
#include "rastella/kit/simple/byte_reader.h"
#include "tests/kit_simple/test_support.h"

#include <gtest/gtest.h>

#include <cstdint>

// These tests pin the bounds behaviour that parsers of file data rely on. A view answers reads
// outside its bytes with zero, a cursor refuses to step past the end, and ReadFileChunk returns
// what part of a requested range exists.
TEST(ByteView, ReadsLittleEndianAndGivesZeroOutsideTheBytes) {
    const std::vector<std::uint8_t> bytes = {0x01, 0x02, 0x03, 0x04, 0x05};
    const CByteView view(bytes);
    EXPECT_EQ(view.U16(0), 0x0201);
    EXPECT_EQ(view.U32(1), 0x05040302u);
    EXPECT_EQ(view.U32(2), 0u); // would run one byte past the end
    EXPECT_EQ(view.U8(5), 0);
}

TEST(ByteView, RangeChecksDoNotOverflow) {
    const std::vector<std::uint8_t> bytes(16);
    const CByteView view(bytes);
    struct Case {
        std::uint64_t offset, length;
        bool fits;
    };
    for (const Case& c :
         {Case{0, 16, true}, Case{16, 0, true}, Case{15, 2, false}, Case{17, 0, false},
          Case{UINT64_MAX, 2, false}, Case{2, UINT64_MAX - 1, false}}) {
        EXPECT_EQ(view.Has(c.offset, c.length), c.fits) << c.offset << "+" << c.length;
        EXPECT_EQ(view.Sub(c.offset, c.length).Size(), c.fits ? c.length : 0u);
    }
}

TEST(ByteCursor, StopsAtTheEnd) {
    const std::vector<std::uint8_t> bytes = {7, 8, 9};
    CByteCursor cursor{CByteView(bytes)};
    std::uint8_t byte = 0;
    const std::uint8_t* run = nullptr;
    EXPECT_TRUE(cursor.Next(byte));
    EXPECT_EQ(byte, 7);
    // A refused Take must not move the cursor: two bytes remain, and the next call still gets
    // both.
    EXPECT_FALSE(cursor.Take(3, run));
    EXPECT_TRUE(cursor.Take(2, run));
    EXPECT_EQ(run[1], 9);
    EXPECT_FALSE(cursor.Next(byte));
}

TEST(ReadFileChunk, ReadsWhatTheFileHolds) {
    CScratchFolder folder;
    const std::string path = folder.Write("data.bin", std::vector<std::uint8_t>{1, 2, 3, 4});
    const auto middle = ReadFileChunk(path, 1, 2);
    ASSERT_TRUE(middle);
    EXPECT_EQ(middle->nFileSize, 4u);
    EXPECT_EQ(middle->arrBytes, (std::vector<std::uint8_t>{2, 3}));
    // The length is cut to what follows offset 2.
    const auto rest = ReadFileChunk(path, 2, UINT64_MAX);
    ASSERT_TRUE(rest);
    EXPECT_EQ(rest->arrBytes.size(), 2u);
    const auto beyond = ReadFileChunk(path, 10, 5);
    ASSERT_TRUE(beyond);
    EXPECT_TRUE(beyond->arrBytes.empty());

    EXPECT_FALSE(ReadFileChunk(folder.Path("missing"), 0, 4));
    EXPECT_FALSE(ReadFileChunk(folder.Path(), 0, 4)) << "a folder is not an image file";
}
