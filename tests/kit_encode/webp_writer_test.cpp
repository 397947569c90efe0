// SPDX-License-Identifier: GPL-3.0-or-later
// The WebP writer, read back with libwebp's own decoder: every depth arrives as the picture,
// lossy, opaque, smaller and rougher as the quality falls.
#include "rastella/kit/encode/image_file_writer.h"
#include "tests/kit_encode/encode_test_support.h"

#include <gtest/gtest.h>
#include <webp/decode.h>
#include <webp/encode.h>

namespace {

// These tests write pictures with WriteImageFile and judge the results through libwebp's decoder,
// so the writer is never checked against its own code. Decode reads a file back, records its size
// in bytes and its stream features, and turns the pixels into a 24-bit section that Psnr can
// compare with the source. The picture is set only when m_bRead is true, so a test must assert
// m_bRead before it dereferences m_pPicture. Other cases cover the choice of format by extension,
// the effect of the quality option and pictures beyond the format's size limit.
struct CDecoded {
    bool m_bRead = false;
    WebPBitstreamFeatures m_features{};
    std::unique_ptr<CDibSection> m_pPicture; // 24 bits, for comparing
    std::size_t m_nBytes = 0;
};

CDecoded Decode(const std::string& path) {
    CDecoded decoded;
    const std::string bytes = ReadFileBytes(path);
    decoded.m_nBytes = bytes.size();
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    int width = 0;
    int height = 0;
    if (!WebPGetInfo(data, bytes.size(), &width, &height) ||
        WebPGetFeatures(data, bytes.size(), &decoded.m_features) != VP8_STATUS_OK)
        return decoded;
    std::uint8_t* rgb = WebPDecodeRGB(data, bytes.size(), &width, &height);
    if (!rgb)
        return decoded;
    // The decoder's buffer is packed at width * 3 bytes per row, while a section's rows may carry
    // padding, so the copy goes row by row through Row(y).
    decoded.m_pPicture = CreateDibSection(width, height, 24);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = decoded.m_pPicture->Row(y);
        const std::uint8_t* from = rgb + static_cast<std::size_t>(y) * width * 3;
        for (int x = 0; x < width; ++x, row += 3, from += 3) {
            // libwebp delivers red, green, blue; the section stores blue, green, red, so the outer
            // two bytes trade places.
            row[0] = from[2];
            row[1] = from[1];
            row[2] = from[0];
        }
    }
    // The buffer belongs to libwebp's allocator and has to go back through WebPFree.
    WebPFree(rgb);
    decoded.m_bRead = true;
    return decoded;
}

// A photo-like picture: smooth gradients with fine texture that costs bytes to keep.
std::unique_ptr<CDibSection> Textured(int width, int height) {
    auto picture = MakePicture(width, height, 24);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = picture->Row(y);
        for (int x = 0; x < width * 3; ++x)
            row[x] = static_cast<std::uint8_t>(row[x] / 2 + ((x * 131 + y * 71) % 97));
    }
    return picture;
}

} // namespace

TEST(WebpWriter, EveryDepthIsReadBackAsThePicture) {
    struct CCase {
        int m_nBits;
        // Palette depths get a much lower floor, 10 against 28 for direct colour.
        double m_dMinPsnr;
    } const cases[] = {{1, 10}, {4, 10}, {8, 10}, {24, 28}, {32, 28}};
    CScratchFolder folder;
    for (const CCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.m_nBits) + " bits");
        const auto picture = MakePicture(37, 23, c.m_nBits); // odd: rows carry padding
        // Each depth writes to the same name, so the writer must also replace an existing file.
        const std::string path = folder.Path("a.webp");
        ASSERT_TRUE(WriteImageFile(path, *picture, COptionBlock()));
        const CDecoded decoded = Decode(path);
        ASSERT_TRUE(decoded.m_bRead);
        EXPECT_EQ(decoded.m_features.width, 37);
        EXPECT_EQ(decoded.m_features.height, 23);
        EXPECT_EQ(decoded.m_features.format, 1) << "lossy";
        // The unused fourth byte of 32-bit pixels is no transparency.
        EXPECT_FALSE(decoded.m_features.has_alpha);
        EXPECT_GE(Psnr(*picture, *decoded.m_pPicture), c.m_dMinPsnr);
    }
}

TEST(WebpWriter, TheExtensionNamesTheFormatWhateverItsCase) {
    CScratchFolder folder;
    const std::string path = folder.Path("a.WebP");
    ASSERT_TRUE(WriteImageFile(path, *MakePicture(8, 8, 24), COptionBlock()));
    EXPECT_TRUE(Decode(path).m_bRead);
}

TEST(WebpWriter, LowerQualityGivesSmallerRougherFiles) {
    CScratchFolder folder;
    // The texture matters here: it gives the encoder detail to drop, so size and error move with
    // quality.
    const auto picture = Textured(240, 160);
    std::vector<CDecoded> results;
    for (int quality : {20, 60, 95}) {
        const std::string path = folder.Path("q" + std::to_string(quality) + ".webp");
        ASSERT_TRUE(WriteImageFile(
            path, *picture, COptionBlock("LOSSY_QUALITY = " + std::to_string(quality) + "\r")));
        results.push_back(Decode(path));
        ASSERT_TRUE(results.back().m_bRead) << quality;
    }
    // Qualities rise through the list, so each result must be strictly larger and strictly closer
    // to the source than the one before.
    for (std::size_t i = 1; i < results.size(); ++i) {
        EXPECT_LT(results[i - 1].m_nBytes, results[i].m_nBytes) << i;
        EXPECT_LT(Psnr(*picture, *results[i - 1].m_pPicture),
                  Psnr(*picture, *results[i].m_pPicture))
            << i;
    }
    // Without the option the writer uses 75, as the JPEG writer does.
    const std::string plain = folder.Path("plain.webp");
    const std::string q75 = folder.Path("q75.webp");
    ASSERT_TRUE(WriteImageFile(plain, *picture, COptionBlock()));
    ASSERT_TRUE(WriteImageFile(q75, *picture, COptionBlock("LOSSY_QUALITY = 75\r")));
    // Comparing whole files works only because equal input and equal settings encode to equal
    // bytes.
    EXPECT_EQ(ReadFileBytes(plain), ReadFileBytes(q75));
}

TEST(WebpWriter, APictureTooWideForTheFormatIsRefusedAndLeavesNoFile) {
    CScratchFolder folder;
    const std::string path = folder.Path("wide.webp");
    // One pixel past the limit is tried in width here and in height below, since either side alone
    // must cause the refusal.
    EXPECT_FALSE(WriteImageFile(path, *MakePicture(WEBP_MAX_DIMENSION + 1, 2, 24), COptionBlock()));
    EXPECT_TRUE(ReadFileBytes(path).empty());
    // An existing file under the name is kept as it was.
    WriteFileBytes(path, "old");
    EXPECT_FALSE(WriteImageFile(path, *MakePicture(2, WEBP_MAX_DIMENSION + 1, 24), COptionBlock()));
    EXPECT_EQ(ReadFileBytes(path), "old");
}
