// SPDX-License-Identifier: GPL-3.0-or-later
// Decompression bombs: a small file whose header claims a huge picture is refused at opening,
// in every format, before anything of that size is allocated; a progressive JPEG that repeats
// scans without end cannot be decoded.
#include "rastella/kit/kit.h"
#include "tests/support/scratch_folder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <jpeglib.h>

namespace {
using Bytes = std::vector<std::uint8_t>;

void Put16(Bytes& b, unsigned v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(Bytes& b, std::uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
void Put32Big(Bytes& b, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        b.push_back(static_cast<std::uint8_t>(v >> shift));
}
void Append(Bytes& b, std::initializer_list<std::uint8_t> bytes) {
    b.insert(b.end(), bytes);
}

// An RLE8 BMP whose only code ends the picture: about 1 KB whatever size it claims.
Bytes RleBmp(std::uint32_t width, std::uint32_t height) {
    Bytes b{'B', 'M'};
    Put32(b, 14 + 40 + 1024 + 2);
    Put32(b, 0);
    Put32(b, 14 + 40 + 1024);
    Put32(b, 40);
    Put32(b, width);
    Put32(b, height);
    Put16(b, 1);
    Put16(b, 8);
    Put32(b, 1); // run-length coded, 8 bits
    Put32(b, 2);
    Put32(b, 2835);
    Put32(b, 2835);
    Put32(b, 256);
    Put32(b, 0);
    for (int i = 0; i < 256; ++i)
        Append(b, {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i),
                   static_cast<std::uint8_t>(i), 0});
    Append(b, {0, 1});
    return b;
}

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

void PngChunk(Bytes& b, const char* type, const Bytes& data) {
    Put32Big(b, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = b.size();
    b.insert(b.end(), type, type + 4);
    b.insert(b.end(), data.begin(), data.end());
    Put32Big(b, Crc32(b.data() + start, b.size() - start));
}

// An RGB PNG of the claimed size whose pixel data is a short stub: only the header matters.
Bytes ShortPng(std::uint32_t width, std::uint32_t height) {
    Bytes b{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    Put32Big(header, width);
    Put32Big(header, height);
    Append(header, {8, 2, 0, 0, 0});
    PngChunk(b, "IHDR", header);
    PngChunk(b, "IDAT", Bytes{0x78, 0x9C, 0x63, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01});
    PngChunk(b, "IEND", Bytes{});
    return b;
}

// A logical screen of the claimed size holding one 1x1 frame.
Bytes TinyFrameGif(std::uint32_t width, std::uint32_t height) {
    Bytes b{'G', 'I', 'F', '8', '9', 'a'};
    Put16(b, width);
    Put16(b, height);
    Append(b, {0x80, 0, 0, 0, 0, 0, 255, 255, 255});
    Append(b, {0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 0x01, 0, 0x3B});
    return b;
}

// An uncompressed grey TIFF whose one strip holds a single byte.
Bytes TinyStripTiff(std::uint32_t width, std::uint32_t height) {
    Bytes b{'I', 'I', 42, 0};
    Put32(b, 8);
    const std::uint32_t entries[][3] = {{256, 4, width}, {257, 4, height}, {258, 3, 8},
                                        {259, 3, 1},     {262, 3, 1},      {273, 4, 0},
                                        {277, 3, 1},     {278, 4, height}, {279, 4, 1}};
    const std::size_t count = sizeof entries / sizeof entries[0];
    const std::uint32_t dataOffset = static_cast<std::uint32_t>(8 + 2 + count * 12 + 4);
    Put16(b, static_cast<unsigned>(count));
    for (const auto& e : entries) {
        Put16(b, e[0]);
        Put16(b, e[1]);
        Put32(b, 1);
        const std::uint32_t value = e[0] == 273 ? dataOffset : e[2];
        if (e[1] == 3) {
            Put16(b, value);
            Put16(b, 0);
        } else {
            Put32(b, value);
        }
    }
    Put32(b, 0);
    b.push_back(0);
    return b;
}

// A run-length true-colour TGA with one packet.
Bytes OnePacketTga(std::uint32_t width, std::uint32_t height) {
    Bytes b{0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    Put16(b, width);
    Put16(b, height);
    Append(b, {24, 0x20, 0xFF, 1, 2, 3});
    return b;
}

// An 8-bit run-length PCX with one run and its palette.
Bytes OneRunPcx(std::uint32_t width, std::uint32_t height) {
    Bytes b{0x0A, 5, 1, 8, 0, 0, 0, 0};
    Put16(b, width - 1);
    Put16(b, height - 1);
    b.resize(65, 0);
    b.push_back(1);
    Put16(b, width + (width & 1));
    b.resize(128, 0);
    Append(b, {0xFF, 0x00, 0x0C});
    b.resize(b.size() + 768, 0x80);
    return b;
}

// A real baseline JPEG of 16x16 whose frame header is then made to claim the given size.
Bytes ClaimingJpeg(std::uint32_t width, std::uint32_t height);

Bytes CompressJpeg(int width, int height, bool progressive) {
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    if (progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(static_cast<std::size_t>(width) * 3);
    while (info.next_scanline < info.image_height) {
        for (int x = 0; x < width; ++x) {
            row[static_cast<std::size_t>(x) * 3] = static_cast<JSAMPLE>(x * 7);
            row[static_cast<std::size_t>(x) * 3 + 1] = static_cast<JSAMPLE>(info.next_scanline * 5);
            row[static_cast<std::size_t>(x) * 3 + 2] = 90;
        }
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    Bytes bytes(buffer, buffer + size);
    std::free(buffer);
    return bytes;
}

Bytes ClaimingJpeg(std::uint32_t width, std::uint32_t height) {
    Bytes b = CompressJpeg(16, 16, false);
    for (std::size_t i = 2; i + 8 < b.size(); ++i)
        if (b[i] == 0xFF && b[i + 1] == 0xC0) { // frame header: length, precision, height, width
            b[i + 5] = static_cast<std::uint8_t>(height >> 8);
            b[i + 6] = static_cast<std::uint8_t>(height);
            b[i + 7] = static_cast<std::uint8_t>(width >> 8);
            b[i + 8] = static_cast<std::uint8_t>(width);
            break;
        }
    return b;
}

struct CBombCase {
    const char* pszName; // the file name: TGA is known by its extension
    std::function<Bytes(std::uint32_t, std::uint32_t)> make;
    std::uint32_t nWidth; // claimed: over the limit although each side is ordinary
    std::uint32_t nHeight;
};

void PrintTo(const CBombCase& c, std::ostream* os) {
    *os << c.pszName;
}

class OversizedHeader : public testing::TestWithParam<CBombCase> {};

TEST_P(OversizedHeader, IsRefusedAtOpening) {
    const CBombCase& c = GetParam();
    CScratchFolder folder;
    // The same file with a small claim opens: the refusal below is the limit at work.
    const std::string small = folder.Write(std::string("small-") + c.pszName, c.make(64, 48));
    HIMAGE image = ImgOpenSolo(small.c_str(), nullptr);
    ASSERT_NE(image, nullptr) << "the fixture itself must be a readable " << c.pszName;
    const BITMAPINFOHEADER* info = ImgGetInfo(image, nullptr);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->biWidth, 64);
    EXPECT_EQ(info->biHeight, 48);
    ImgClose(image);

    const std::string bomb = folder.Write(c.pszName, c.make(c.nWidth, c.nHeight));
    image = ImgOpenSolo(bomb.c_str(), nullptr);
    EXPECT_EQ(image, nullptr) << c.pszName << " claiming " << c.nWidth << "x" << c.nHeight;
    if (image)
        ImgClose(image);
}

INSTANTIATE_TEST_SUITE_P(
    Kit, OversizedHeader,
    testing::Values(CBombCase{"rle8.bmp", RleBmp, 18000, 18000},
                    CBombCase{"stub.png", ShortPng, 18000, 18000},
                    CBombCase{"screen.gif", TinyFrameGif, 18000, 18000},
                    CBombCase{"strip.tif", TinyStripTiff, 18000, 18000},
                    CBombCase{"packet.tga", OnePacketTga, 18000, 18000},
                    CBombCase{"run.pcx", OneRunPcx, 18000, 18000},
                    CBombCase{"frame.jpg", ClaimingJpeg, 18000, 18000},
                    // Long and thin: each side alone is harmless, the product is not.
                    CBombCase{"thin.png", ShortPng, 1000000, 320}),
    [](const testing::TestParamInfo<CBombCase>& info) {
        std::string name = info.param.pszName;
        for (char& ch : name)
            if (ch == '.' || ch == '-')
                ch = '_';
        return name;
    });

// The SOS segments of a JPEG: where each starts and where its entropy-coded data ends, and
// whether it refines DC coefficients (one bit per block, read the same however often it comes).
struct CScan {
    std::size_t nStart, nEnd;
    bool bDcRefinement;
};

std::vector<CScan> FindScans(const Bytes& b) {
    std::vector<CScan> scans;
    std::size_t i = 2;
    while (i + 4 <= b.size() && b[i] == 0xFF) {
        const std::uint8_t marker = b[i + 1];
        if (marker == 0xD9)
            break;
        const std::size_t length = static_cast<std::size_t>(b[i + 2] << 8 | b[i + 3]);
        std::size_t next = i + 2 + length;
        if (marker == 0xDA) { // entropy data runs to the next marker that is not a stuffed zero
            while (next + 1 < b.size() && !(b[next] == 0xFF && b[next + 1] != 0 &&
                                            (b[next + 1] < 0xD0 || b[next + 1] > 0xD7)))
                ++next;
            const std::size_t spectral = i + 5 + 2 * std::size_t{b[i + 4]};
            const bool dcRefinement =
                spectral + 2 < b.size() && b[spectral] == 0 && (b[spectral + 2] >> 4) != 0;
            scans.push_back(CScan{i, next, dcRefinement});
        }
        i = next;
    }
    return scans;
}

// A progressive JPEG whose DC refinement scan is repeated `repeats` more times.
Bytes RepeatedScans(int repeats) {
    const Bytes plain = CompressJpeg(32, 32, true);
    const std::vector<CScan> scans = FindScans(plain);
    const auto found = std::find_if(scans.begin(), scans.end(),
                                    [](const CScan& scan) { return scan.bDcRefinement; });
    EXPECT_NE(found, scans.end());
    if (found == scans.end())
        return plain;
    const CScan last = *found;
    Bytes b(plain.begin(), plain.begin() + static_cast<std::ptrdiff_t>(last.nEnd));
    for (int k = 0; k < repeats; ++k)
        b.insert(b.end(), plain.begin() + static_cast<std::ptrdiff_t>(last.nStart),
                 plain.begin() + static_cast<std::ptrdiff_t>(last.nEnd));
    b.insert(b.end(), plain.begin() + static_cast<std::ptrdiff_t>(last.nEnd), plain.end());
    return b;
}

bool DecodesFully(const std::string& path) {
    HIMAGE image = ImgOpenSolo(path.c_str(), nullptr);
    if (!image)
        return false;
    const bool loaded = ImgLoad(image, 0) == 1;
    ImgClose(image);
    return loaded;
}

TEST(ProgressiveJpeg, ManyRepeatedScansAreRefused) {
    CScratchFolder folder;
    const Bytes few = RepeatedScans(100);
    const Bytes many = RepeatedScans(600);
    EXPECT_LT(many.size(), 300u * 1024) << "the fixture stays small";
    EXPECT_TRUE(DecodesFully(folder.Write("few-scans.jpg", few)))
        << "a file with some repeated scans still decodes";
    EXPECT_FALSE(DecodesFully(folder.Write("many-scans.jpg", many)));
}
} // namespace
