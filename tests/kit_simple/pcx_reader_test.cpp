// SPDX-License-Identifier: GPL-3.0-or-later
#include "rastella/kit/codec_reader.h"
#include "tests/kit_simple/test_support.h"

#include <gtest/gtest.h>

#include <set>

namespace {
// Checks PCX pictures and multi-page DCX files, using corpus files with known properties and small
// files built in memory. The builders produce a PCX header or a DCX page table; a test adds the
// data, saves it in a scratch folder and opens it through OpenPcxReader. Decoded pictures are
// compared by the colours they show, so their depth or palette order does not matter there.
// Damaged input must end in a null picture, never in a partly filled one.
struct CCorpusCase {
    const char* path;
    int width, height, fileBits, colours, pages, pixelBits;
};

// fileBits is the depth reported for the file and pixelBits that of the decoded picture. They
// differ for the 2-bit file, which decodes to 4 bits. A colour count of 0 goes with 24 bits, where
// there is no palette.
const CCorpusCase g_pcxCases[] = {
    {"tga-pcx/pillow/pil184.pcx", 447, 144, 1, 2, 1, 1},
    {"tga-pcx/pillow/odd_stride.pcx", 371, 150, 8, 256, 1, 8},
    {"tga-pcx/pillow/p_4_planes.pcx", 1, 1, 4, 16, 1, 4},
    {"tga-pcx/pillow/hopper.dcx", 128, 128, 24, 0, 1, 24},
    {"tga-pcx/imagemagick/input.pcx", 70, 46, 24, 0, 1, 24},
    {"tga-pcx/imagemagick/input.dcx", 70, 46, 24, 0, 1, 24},
    {"tga-pcx/metadata-extractor-images/CGA_BW.PCX", 640, 200, 1, 2, 1, 1},
    {"tga-pcx/metadata-extractor-images/CGA_FSD.PCX", 320, 200, 2, 4, 1, 4},
};

std::vector<std::uint8_t> MakePcxHeader(int encoding, int bits, int width, int height, int planes,
                                        int bytesPerLine) {
    // Fields that are not set below stay zero, among them the left and top edge and the 16-entry
    // header palette.
    std::vector<std::uint8_t> header(128, 0);
    header[0] = 0x0A;
    header[1] = 5;
    header[2] = static_cast<std::uint8_t>(encoding);
    header[3] = static_cast<std::uint8_t>(bits);
    // The header stores the last column and row rather than the size, so a width of 2 is written
    // as 1. Only the low byte is filled in, which limits these pictures to 256 pixels each way.
    header[8] = static_cast<std::uint8_t>(width - 1);
    header[10] = static_cast<std::uint8_t>(height - 1);
    header[65] = static_cast<std::uint8_t>(planes);
    header[66] = static_cast<std::uint8_t>(bytesPerLine);
    return header;
}

// Writes a signature, one 32-bit offset per page, a closing zero and then the pages back to back.
// A nonzero extraOffset adds one more table entry without any data behind it.
std::vector<std::uint8_t> MakeDcx(const std::vector<std::vector<std::uint8_t>>& pages,
                                  std::uint32_t extraOffset = 0) {
    std::vector<std::uint8_t> bytes;
    PutU32(bytes, 987654321);
    const std::size_t entries = pages.size() + (extraOffset ? 1 : 0);
    // The first page starts after the signature, the entries and the closing zero. Two pages give
    // 4 + (2 + 1) * 4 = 16, and the second starts at 16 plus the size of the first.
    std::uint32_t offset = static_cast<std::uint32_t>(4 + (entries + 1) * 4);
    for (const auto& page : pages) {
        PutU32(bytes, offset);
        offset += static_cast<std::uint32_t>(page.size());
    }
    if (extraOffset)
        PutU32(bytes, extraOffset);
    // The zero marks the end of the table, which is also why an extraOffset of 0 can mean that
    // there is none.
    PutU32(bytes, 0);
    for (const auto& page : pages)
        bytes.insert(bytes.end(), page.begin(), page.end());
    return bytes;
}
} // namespace

TEST(PcxReader, CorpusFilesHaveTheirSizeDepthAndPages) {
    for (const CCorpusCase& c : g_pcxCases) {
        SCOPED_TRACE(c.path);
        const CDecoded decoded = DecodeFile(OpenPcxReader, TestDataPath(c.path));
        ASSERT_TRUE(decoded.bHeader);
        EXPECT_EQ(decoded.header.nWidth, c.width);
        EXPECT_EQ(decoded.header.nHeight, c.height);
        EXPECT_EQ(decoded.header.nBitsPerPixel, c.fileBits);
        EXPECT_EQ(decoded.header.nColorsUsed, c.colours);
        EXPECT_EQ(decoded.header.nPages, c.pages);
        ASSERT_TRUE(decoded.pixels);
        EXPECT_EQ(decoded.pixels->Width(), c.width);
        EXPECT_EQ(decoded.pixels->Height(), c.height);
        EXPECT_EQ(decoded.pixels->BitsPerPixel(), c.pixelBits);
    }
}

TEST(PcxReader, ColoursComeFromTheRightPalette) {
    const auto hopper = DecodeFile(OpenPcxReader, TestDataPath("tga-pcx/pillow/hopper.dcx")).pixels;
    ASSERT_TRUE(hopper);
    EXPECT_EQ(PixelAt(*hopper, 0, 0), RGB(20, 20, 70));
    const auto planes =
        DecodeFile(OpenPcxReader, TestDataPath("tga-pcx/pillow/p_4_planes.pcx")).pixels;
    ASSERT_TRUE(planes);
    EXPECT_EQ(PixelAt(*planes, 0, 0), RGB(255, 0, 0)) << "index 3 of the header palette";
    const auto pcx =
        DecodeFile(OpenPcxReader, TestDataPath("tga-pcx/imagemagick/input.pcx")).pixels;
    const auto dcx =
        DecodeFile(OpenPcxReader, TestDataPath("tga-pcx/imagemagick/input.dcx")).pixels;
    // Both files hold the same picture, so going through the DCX table must not change a colour.
    ASSERT_TRUE(pcx && dcx);
    EXPECT_TRUE(SameColours(*pcx, *dcx));
    // A four-colour picture takes its colours from the header: black, cyan, magenta, white.
    const auto cga =
        DecodeFile(OpenPcxReader, TestDataPath("tga-pcx/metadata-extractor-images/CGA_FSD.PCX"))
            .pixels;
    ASSERT_TRUE(cga);
    // Comparing the whole set finds a missing colour as well as one that should not occur.
    std::set<COLORREF> colours;
    for (int y = 0; y < cga->Height(); ++y)
        for (int x = 0; x < cga->Width(); ++x)
            colours.insert(PixelAt(*cga, x, y));
    EXPECT_EQ(colours, (std::set<COLORREF>{RGB(0, 0, 0), RGB(0, 255, 255), RGB(255, 0, 255),
                                           RGB(255, 255, 255)}));
}

TEST(PcxReader, BrokenFilesGiveNoPicture) {
    // Only the picture is checked, so the reader may give up at opening, at the header or while
    // decoding.
    for (const char* path :
         {"tga-pcx/pillow/01r_00.pcx", "tga-pcx/pillow/pcx_overrun.bin",
          "tga-pcx/pillow/pcx_overrun2.bin", "tga-pcx/pillow/ossfuzz-4836216264589312.pcx"}) {
        const CDecoded decoded = DecodeFile(OpenPcxReader, TestDataPath(path));
        EXPECT_FALSE(decoded.pixels) << path;
    }
    CScratchFolder folder;
    std::vector<std::uint8_t> bytes = ReadAll(TestDataPath("tga-pcx/pillow/pil184.pcx"));
    // Half the file still contains the complete 128-byte header, so the size can be read although
    // the pixel data runs out.
    bytes.resize(bytes.size() / 2);
    const CDecoded cut = DecodeFile(OpenPcxReader, folder.Write("cut.pcx", bytes));
    EXPECT_TRUE(cut.bHeader);
    EXPECT_FALSE(cut.pixels) << "coded data that ends early";
}

TEST(PcxReader, DcxPagesAreEachTheirOwnPicture) {
    const auto first = ReadAll(TestDataPath("tga-pcx/pillow/pil184.pcx"));
    const auto second = ReadAll(TestDataPath("tga-pcx/pillow/odd_stride.pcx"));
    CScratchFolder folder;
    // The pages differ in size and depth, 447 x 144 at 1 bit and 371 x 150 at 8 bits, so anything
    // carried over from one page to the other shows.
    const std::string path = folder.Write("two.dcx", MakeDcx({first, second}));
    auto reader = OpenPcxReader(path);
    ASSERT_TRUE(reader);
    CImageHeader header;
    ASSERT_TRUE(reader->ReadHeader(header));
    EXPECT_EQ(header.nPages, 2);
    // The header gives the size of the first page; the second is 371 wide.
    EXPECT_EQ(header.nWidth, 447);
    const auto page0 = reader->Decode(0, 0, 0);
    const auto page1 = reader->Decode(1, 0, 0);
    ASSERT_TRUE(page0 && page1);
    // The same files decoded on their own serve as the reference for the pages.
    const auto alone0 = DecodeFile(OpenPcxReader, TestDataPath("tga-pcx/pillow/pil184.pcx")).pixels;
    const auto alone1 =
        DecodeFile(OpenPcxReader, TestDataPath("tga-pcx/pillow/odd_stride.pcx")).pixels;
    EXPECT_TRUE(SameColours(*page0, *alone0));
    EXPECT_TRUE(SameColours(*page1, *alone1)) << "the second page keeps the palette at its end";
    EXPECT_FALSE(reader->Decode(2, 0, 0));
    EXPECT_FALSE(reader->Decode(-1, 0, 0));

    // A page listed beyond the end of the file is dropped; the pages before it stay.
    const std::string damaged = folder.Write("damaged.dcx", MakeDcx({first}, 0x7FFFFFFF));
    const CDecoded one = DecodeFile(OpenPcxReader, damaged);
    ASSERT_TRUE(one.bHeader);
    EXPECT_EQ(one.header.nPages, 1);
    EXPECT_TRUE(one.pixels);
}

TEST(PcxReader, PlainDataAndRunsAcrossLines) {
    CScratchFolder folder;
    // Uncompressed 24 bits in three planes: a red and a green pixel.
    std::vector<std::uint8_t> plain = MakePcxHeader(0, 8, 2, 1, 3, 2);
    // A line stores its planes one after the other, 2 bytes each: red 255 0, green 0 255, blue 0
    // 0. Pixel 0 takes the first byte of each plane and is red, pixel 1 the second and is green.
    plain.insert(plain.end(), {255, 0, 0, 255, 0, 0});
    const auto rgb = DecodeFile(OpenPcxReader, folder.Write("plain.pcx", plain)).pixels;
    ASSERT_TRUE(rgb);
    EXPECT_EQ(PixelAt(*rgb, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(PixelAt(*rgb, 1, 0), RGB(0, 255, 0));

    // One run of four fills both lines of a 2 x 2 picture; palette entry 7 is teal.
    std::vector<std::uint8_t> run = MakePcxHeader(1, 8, 2, 2, 1, 2);
    // The two top bits of 0xC4 mark a run and the rest gives its length, 4, for the value 7. A
    // line takes 2 bytes, so the run must carry on into the second line.
    run.insert(run.end(), {0xC4, 7});
    // This marker byte comes right before the 256 * 3 = 768 palette bytes that end the file.
    run.push_back(0x0C);
    // Entries other than 7 are a dark grey, so a wrong index or a palette read from the wrong
    // place does not come out teal.
    for (int i = 0; i < 256; ++i)
        run.insert(run.end(), {static_cast<std::uint8_t>(i == 7 ? 0 : 9),
                               static_cast<std::uint8_t>(i == 7 ? 128 : 9),
                               static_cast<std::uint8_t>(i == 7 ? 128 : 9)});
    const auto teal = DecodeFile(OpenPcxReader, folder.Write("run.pcx", run)).pixels;
    ASSERT_TRUE(teal);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(PixelAt(*teal, x, y), RGB(0, 128, 128));
}
