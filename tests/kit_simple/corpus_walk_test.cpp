// SPDX-License-Identifier: GPL-3.0-or-later
// Every file of the shared corpus, damaged ones included, goes through every reader here: each
// either yields a sane picture or none, and never crashes (run under the sanitizers).
#include "rastella/kit/codec_reader.h"
#include "tests/kit_simple/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

// Offers each regular file in the corpus folder tree to four openers in turn, whatever its
// extension. A null reader, a refused header or a null page passes; what does come out must have a
// positive size, a supported depth and buffers of matching length. The final count keeps the test
// from passing when nothing decodes.
TEST(CorpusWalk, EveryFileOpensSanelyOrNotAtAll) {
    const ReaderOpener openers[] = {OpenBmpReader, OpenPcxReader, OpenTgaReader, OpenEpsReader};
    int pictures = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(GALVISTA_CORPUS_DIR)) {
        if (!entry.is_regular_file())
            continue;
        const std::string path = entry.path().string();
        for (const ReaderOpener open : openers) {
            auto reader = open(path);
            CImageHeader header;
            if (!reader || !reader->ReadHeader(header))
                continue;
            SCOPED_TRACE(path);
            EXPECT_GT(header.nWidth, 0);
            EXPECT_GT(header.nHeight, 0);
            ASSERT_GE(header.nPages, 1);
            for (int page = 0; page < header.nPages; ++page) {
                const auto dib = reader->Decode(page, 0, 0);
                if (!dib)
                    continue;
                ++pictures;
                const int bits = dib->BitsPerPixel();
                EXPECT_TRUE(bits == 1 || bits == 4 || bits == 8 || bits == 24);
                EXPECT_EQ(dib->bits.size(),
                          dib->Stride() * static_cast<std::size_t>(dib->Height()));
                if (bits <= 8) {
                    // The palette must be full, so no index a pixel can hold falls outside it: 16
                    // entries at 4 bits, 256 at 8.
                    EXPECT_EQ(dib->palette.size(), std::size_t{1} << bits);
                }
                // The header describes the first page; later pages may have another size.
                if (page == 0) {
                    EXPECT_EQ(dib->Width(), header.nWidth);
                    EXPECT_EQ(dib->Height(), header.nHeight);
                }
            }
        }
    }
    EXPECT_GT(pictures, 100);
}
