// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/digest/sha256.h"

#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>

namespace {

// The published test vectors.
constexpr char kEmpty[] = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
constexpr char kAbc[] = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
constexpr char kMillionA[] = "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0";

} // namespace

TEST(Sha256, KnownDigestsWholeAndInPieces) {
    EXPECT_EQ(Sha256Hex(""), kEmpty);
    EXPECT_EQ(Sha256Hex("abc"), kAbc);
    const std::string million(1000000, 'a');
    EXPECT_EQ(Sha256Hex(million), kMillionA);
    // Pieces of every size a transfer may hand over, none lined up with the 64-byte blocks.
    for (std::size_t piece :
         {std::size_t{1}, std::size_t{63}, std::size_t{65}, std::size_t{4099}}) {
        // A new object for each piece size, so no state carries over from the previous digest.
        CSha256 hash;
        // The last piece is usually shorter: with 4099 bytes a piece, 243 full pieces cover
        // 996,057 bytes and 3,943 remain.
        for (std::size_t at = 0; at < million.size(); at += piece)
            hash.Add(million.data() + at, std::min(piece, million.size() - at));
        EXPECT_EQ(hash.HexDigest(), kMillionA) << piece;
    }
    // Asking for the digest without any Add must equal hashing an empty input.
    CSha256 nothing;
    EXPECT_EQ(nothing.HexDigest(), kEmpty);
}

TEST(Sha256, OfAFileItsBytesOrNothingWhenItCannotBeRead) {
    CScratchFolder temp;
    // Larger than one read, so the digest runs on across reads.
    std::string bytes(3 * (1 << 20) + 7, '\0');
    // i * 131 alone would repeat every 256 bytes. Adding i / 977 breaks that period, so a chunk
    // read twice or out of order changes the digest.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 131 + i / 977);
    temp.Write("large", bytes);
    temp.Write("empty", std::string());
    std::filesystem::create_symlink(temp.Path("large"), temp.Path("link"));
    std::filesystem::create_directory(temp.Path("folder"));
    // Opening a FIFO for reading normally waits for a writer, and there is none, so code that
    // simply opened it would hang here.
    ASSERT_EQ(::mkfifo(temp.Path("fifo").c_str(), 0600), 0);

    EXPECT_EQ(FileSha256Hex(temp.Path("large")), Sha256Hex(bytes));
    EXPECT_EQ(FileSha256Hex(temp.Path("link")), Sha256Hex(bytes));
    EXPECT_EQ(FileSha256Hex(temp.Path("empty")), kEmpty) << "an empty file is still read";
    // Failure is the empty string, which differs from kEmpty, the digest of a file that was read
    // and held nothing.
    for (const char* name : {"folder", "fifo", "missing"})
        EXPECT_EQ(FileSha256Hex(temp.Path(name)), "") << name;
}
