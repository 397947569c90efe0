// SPDX-License-Identifier: GPL-3.0-or-later
// HEIF and AVIF pictures open at their upright size and decode like the reference decoder: the
// primary image only, crop, rotation and mirror applied, an Exif orientation left alone, alpha
// over white, 10-bit samples rounded, grey as grey. A reduced decode may come from the file's
// thumbnail item and then still shows the picture. Damaged, truncated and lying files, and files
// whose extension lies, each have one clear outcome.
#include "heif_box_writer.h"
#include "kit_rendering.h"
#include "rastella/kit/codec_reader.h"
#include "rastella/kit/hevc_sequence_header.h"
#include "rastella/kit/kit.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_data.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <libheif/heif.h>
#include <thread>
#include <vector>

namespace {
std::string ModernPath(const std::string& file) {
    return TestDataPath("modern/" + file);
}
// The reference decode (a PNG, its alpha composed over white by the kit's PNG reader).
std::string ReferencePath(const std::string& file) {
    return TestDataPath("modern/ref/" + file.substr(file.find('/') + 1) + ".ref.png");
}

// --- Against the reference decodes -----------------------------------------------------------

struct CReferenceCase {
    const char* pszFile; // under modern/
    int nWidth;          // upright
    int nHeight;
    double dMaxMean; // mean absolute difference per channel
    double dMinPsnr;
};

class HeifReference : public testing::TestWithParam<CReferenceCase> {};

TEST_P(HeifReference, OpensUprightAndMatchesTheReference) {
    const CReferenceCase& c = GetParam();
    ExpectDecodesLike(ModernPath(c.pszFile), ReferencePath(c.pszFile), c.nWidth, c.nHeight,
                      c.dMaxMean, c.dMinPsnr);
}

// The references were decoded by the same libheif: 8-bit files match exactly. 10-bit samples
// were rounded from a 16-bit intermediate there and straight from 10 bits here (at most 1 apart).
// An sRGB ICC profile passes through a colour engine on one side only.
INSTANTIATE_TEST_SUITE_P(
    Kit, HeifReference,
    testing::Values(CReferenceCase{"heif/alpha_thumbnail_72x72.heic", 72, 72, 0, 99},
                    CReferenceCase{"heif/10bit_rgba_29x100.heif", 29, 100, 0.25, 48},
                    CReferenceCase{"heif/monochrome_clap_29x100.heif", 29, 100, 0, 99},
                    CReferenceCase{"heif/odd-size_451x461_gimp-srgb-icc.heic", 451, 461, 0.5, 45},
                    CReferenceCase{"heif/multi-image_primary-is-second_3-images.heic", 64, 64, 0,
                                   99},
                    CReferenceCase{"avif/alpha_irot90_abc.avif", 256, 512, 0, 99},
                    CReferenceCase{"avif/clap_irot270_imir_kimono.avif", 385, 330, 0, 99},
                    CReferenceCase{"avif/animated_5-frames_150x150.avif", 150, 150, 0, 99}),
    [](const testing::TestParamInfo<CReferenceCase>& info) {
        std::string name = info.param.pszFile;
        name = name.substr(name.find('/') + 1);
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

TEST(HeifPixels, MonochromeComesOutGrey) {
    auto canvas = RenderPath(ModernPath("heif/monochrome_clap_29x100.heif"));
    ASSERT_TRUE(canvas);
    int levels = 0;
    for (int y = 0; y < 100; y += 3)
        for (int x = 0; x < 29; ++x) {
            const COLORREF p = canvas->Pixel(x, y);
            ASSERT_EQ(GetRValue(p), GetGValue(p)) << x << "," << y;
            ASSERT_EQ(GetGValue(p), GetBValue(p)) << x << "," << y;
            levels |= GetRValue(p) > 128 ? 2 : 1;
        }
    EXPECT_EQ(levels, 3) << "dark and light both present";
}

// --- Reduced decodes --------------------------------------------------------------------------

struct CReducedCase {
    const char* pszFile;
    int nMinWidth;
    int nMinHeight;
    int nWidth; // of the pixels Decode returns
    int nHeight;
};

class HeifReduced : public testing::TestWithParam<CReducedCase> {};

// A small request is served by a thumbnail item twice its size or more; anything larger by the
// picture itself, shrunk by whole boxes of pixels (at most 8 a side) that still cover the
// request. Either way the pixels cover the request and show the picture.
TEST_P(HeifReduced, CoversTheAskedSizeAndShowsThePicture) {
    const CReducedCase& c = GetParam();
    auto reader = OpenHeifReader(ModernPath(c.pszFile));
    ASSERT_TRUE(reader);
    CImageHeader header;
    ASSERT_TRUE(reader->ReadHeader(header));
    auto pixels = reader->Decode(0, c.nMinWidth, c.nMinHeight);
    ASSERT_TRUE(pixels);
    EXPECT_EQ(pixels->Width(), c.nWidth);
    EXPECT_EQ(pixels->Height(), c.nHeight);
    EXPECT_GE(pixels->Width(), c.nMinWidth);
    EXPECT_GE(pixels->Height(), c.nMinHeight);

    auto reference = RenderScaled(ReferencePath(c.pszFile), pixels->Width(), pixels->Height());
    ASSERT_TRUE(reference);
    // Thumbnail items are small lossy encodes of their own: close, not equal.
    EXPECT_LE(MeanDifference(*pixels, reference->Surface()), 10.0);
}

INSTANTIATE_TEST_SUITE_P(
    Kit, HeifReduced,
    testing::Values(
        CReducedCase{"heif/alpha_thumbnail_72x72.heic", 16, 16, 64, 64},
        CReducedCase{"heif/alpha_thumbnail_72x72.heic", 32, 32, 64, 64},
        CReducedCase{"heif/alpha_thumbnail_72x72.heic", 33, 20, 36, 36},
        CReducedCase{"heif/multi-image_primary-is-second_3-images.heic", 10, 16, 32, 32},
        CReducedCase{"heif/multi-image_primary-is-second_3-images.heic", 17, 17, 22, 22},
        CReducedCase{"avif/alpha_irot90_abc.avif", 20, 20, 32, 64},
        CReducedCase{"avif/alpha_irot90_abc.avif", 200, 200, 256, 512}));

TEST(HeifReduced, DrawingSmallFromTheThumbnailLooksLikeTheFullPicture) {
    const std::string path = ModernPath("heif/alpha_thumbnail_72x72.heic");
    auto small = RenderScaled(path, 24, 24);
    auto full = RenderPath(path);
    ASSERT_TRUE(small && full);
    auto fullImage = ImgOpenSolo(ReferencePath("heif/alpha_thumbnail_72x72.heic").c_str(), nullptr);
    ASSERT_NE(fullImage, nullptr);
    CTestCanvas scaled(24, 24);
    const RECT all{0, 0, 24, 24};
    ASSERT_EQ(ImgDrawImage(fullImage, scaled.Dc(), &all, nullptr), 1);
    ImgClose(fullImage);
    EXPECT_LE(MeanDifference(small->Surface(), scaled.Surface()), 6.0);
}

// --- Files made in the test -------------------------------------------------------------------

struct CContextFree {
    void operator()(heif_context* c) const { heif_context_free(c); }
};

// A width x height HEVC picture of one colour written by libheif's encoder; empty (with the
// reason in why) when no encoder is available or it refuses the size.
Bytes EncodeHeic(int width, int height, COLORREF colour, std::string& why, const Bytes& exif = {}) {
    std::unique_ptr<heif_context, CContextFree> context(heif_context_alloc());
    heif_encoder* encoder = nullptr;
    heif_error error =
        heif_context_get_encoder_for_format(context.get(), heif_compression_HEVC, &encoder);
    if (error.code != heif_error_Ok) {
        why = std::string("no HEVC encoder in libheif: ") + error.message;
        return {};
    }
    heif_encoder_set_lossy_quality(encoder, 95);
    heif_image* image = nullptr;
    heif_image_create(width, height, heif_colorspace_RGB, heif_chroma_interleaved_RGB, &image);
    heif_image_add_plane(image, heif_channel_interleaved, width, height, 8);
    int stride = 0;
    std::uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = plane + static_cast<std::size_t>(y) * stride + x * 3;
            p[0] = GetRValue(colour);
            p[1] = GetGValue(colour);
            p[2] = GetBValue(colour);
        }
    heif_image_handle* handle = nullptr;
    error = heif_context_encode_image(context.get(), image, encoder, nullptr, &handle);
    heif_image_release(image);
    heif_encoder_release(encoder);
    if (error.code != heif_error_Ok) {
        why = "libheif's HEVC encoder refuses " + std::to_string(width) + "x" +
              std::to_string(height) + ": " + error.message;
        return {};
    }
    if (!exif.empty())
        heif_context_add_exif_metadata(context.get(), handle, exif.data(),
                                       static_cast<int>(exif.size()));
    heif_image_handle_release(handle);
    Bytes file;
    heif_writer writer{1, [](heif_context*, const void* data, size_t size, void* target) {
                           auto* bytes = static_cast<Bytes*>(target);
                           const auto* p = static_cast<const std::uint8_t*>(data);
                           bytes->insert(bytes->end(), p, p + size);
                           return heif_error{heif_error_Ok, heif_suberror_Unspecified, ""};
                       }};
    error = heif_context_write(context.get(), &writer, &file);
    if (error.code != heif_error_Ok)
        why = std::string("libheif cannot write the file: ") + error.message;
    return file;
}

struct CSizeCase {
    int nWidth;
    int nHeight;
};

class HeifEncoderSizes : public testing::TestWithParam<CSizeCase> {};

TEST_P(HeifEncoderSizes, OpenAtTheirSizeWithTheirColour) {
    const CSizeCase& c = GetParam();
    std::string why;
    const Bytes file = EncodeHeic(c.nWidth, c.nHeight, RGB(200, 40, 90), why);
    if (file.empty())
        GTEST_SKIP() << why;
    CScratchFolder folder;
    auto canvas = RenderPath(folder.Write("made.heic", file));
    ASSERT_TRUE(canvas);
    ASSERT_EQ(canvas->Surface().Width(), c.nWidth);
    ASSERT_EQ(canvas->Surface().Height(), c.nHeight);
    for (const int x : {0, c.nWidth / 2, c.nWidth - 1}) {
        const COLORREF p = canvas->Pixel(x, c.nHeight - 1);
        EXPECT_NEAR(GetRValue(p), 200, 8) << x;
        EXPECT_NEAR(GetGValue(p), 40, 8) << x;
        EXPECT_NEAR(GetBValue(p), 90, 8) << x;
    }
}

// x265 in libheif 1.15 refuses pictures wider than HEVC allows, 100000x1 among them: that row
// is then skipped with the encoder's reason.
INSTANTIATE_TEST_SUITE_P(Kit, HeifEncoderSizes,
                         testing::Values(CSizeCase{1, 1}, CSizeCase{100000, 1}));

TEST(HeifOrientation, AnExifOrientationInsideTheFileIsNotApplied) {
    // A big-endian TIFF block whose one entry says Orientation = 6 (turn 90 degrees).
    const Bytes exif{0,    0, 0, 0, 'M', 'M', 0, 42, 0, 0, 0, 8, 0, 1, 0x01,
                     0x12, 0, 3, 0, 0,   0,   1, 0,  6, 0, 0, 0, 0, 0, 0};
    std::string why;
    const Bytes file = EncodeHeic(48, 16, RGB(10, 120, 230), why, exif);
    if (file.empty())
        GTEST_SKIP() << why;
    CScratchFolder folder;
    auto canvas = RenderPath(folder.Write("exif6.heic", file));
    ASSERT_TRUE(canvas);
    EXPECT_EQ(canvas->Surface().Width(), 48);
    EXPECT_EQ(canvas->Surface().Height(), 16);
}

// --- Hostile and misnamed files ---------------------------------------------------------------

enum class EOutcome {
    kRefused,  // does not open
    kNoPixels, // opens at its stated size, but drawing fails
    kOpens,    // opens at nWidth x nHeight and draws
};

struct CHostileCase {
    const char* pszLabel;
    const char* pszName; // the name the file gets
    std::function<Bytes()> make;
    EOutcome eOutcome;
    int nWidth = 0;
    int nHeight = 0;
};

Bytes Corpus(const char* file) {
    return ReadBytes(ModernPath(file));
}

Bytes Cut(Bytes b, std::size_t size) {
    b.resize(std::min(size, b.size()));
    return b;
}

Bytes FirstHalf(const char* file) {
    Bytes b = Corpus(file);
    b.resize(b.size() / 2);
    return b;
}

// Every ispe box of the file made to claim width x height.
Bytes WithIspe(const char* file, std::uint32_t width, std::uint32_t height) {
    Bytes b = Corpus(file);
    for (std::size_t at = 0; at + 16 <= b.size(); ++at)
        if (std::memcmp(b.data() + at, "ispe", 4) == 0)
            for (int i = 0; i < 4; ++i) {
                b[at + 8 + i] = static_cast<std::uint8_t>(width >> (24 - 8 * i));
                b[at + 12 + i] = static_cast<std::uint8_t>(height >> (24 - 8 * i));
            }
    return b;
}

// Every nclx colour box of the file made to name colour primaries no standard defines.
Bytes WithUnknownPrimaries(const char* file) {
    Bytes b = Corpus(file);
    for (std::size_t at = 0; at + 10 <= b.size(); ++at)
        if (std::memcmp(b.data() + at, "colrnclx", 8) == 0) {
            b[at + 8] = 0x00;
            b[at + 9] = 0xEE;
        }
    return b;
}

// A 64x64 item whose sequence header codes width x height, in its configuration or in its data.
Bytes SizeLie(std::uint32_t width, std::uint32_t height, bool inTheData) {
    using namespace heif_boxes;
    if (inTheData)
        return OneImage({Vps(), Sps(64, 64), Pps()}, 64, 64, {Sps(width, height), IdrSlice()});
    return OneImage({Vps(), Sps(width, height), Pps()}, 64, 64, {IdrSlice()});
}

// count image items sharing one 64x64 stream, the first the primary one.
Bytes ManyItems(int count) {
    using namespace heif_boxes;
    CFile file;
    file.data = LengthPrefixed({IdrSlice()});
    file.arrProperties = {Hvcc({Vps(), Sps(64, 64), Pps()}), Ispe(64, 64)};
    for (int i = 1; i <= count; ++i)
        file.arrItems.push_back(
            CItem{static_cast<std::uint16_t>(i), "hvc1", i != 1, 0, file.data.size(), {1, 2}});
    return Write(file);
}

Bytes WithProfile(std::size_t size) {
    using namespace heif_boxes;
    return OneImage({Vps(), Sps(64, 64), Pps()}, 64, 64, {IdrSlice()}, {ProfileColr(size)});
}

// A grid of rows x rows references (or `references` of them) to one tile of tileSide, whose
// description builds side x side and whose ispe says declared x declared.
Bytes Grid(int rows, std::uint32_t side, std::uint32_t declared, std::uint32_t tileSide,
           int references = -1) {
    using namespace heif_boxes;
    CFile file;
    file.data = LengthPrefixed({IdrSlice()});
    const std::size_t tileBytes = file.data.size();
    const Bytes description = GridDescription(rows, rows, side, side);
    file.data.insert(file.data.end(), description.begin(), description.end());
    file.arrProperties = {Hvcc({Vps(), Sps(tileSide, tileSide), Pps()}), Ispe(tileSide, tileSide),
                          Ispe(declared, declared)};
    file.arrItems = {CItem{1, "grid", false, tileBytes, description.size(), {3}},
                     CItem{2, "hvc1", true, 0, tileBytes, {1, 2}}};
    file.arrGrids = {
        {1, std::vector<std::uint16_t>(
                static_cast<std::size_t>(references < 0 ? rows * rows : references), 2)}};
    return Write(file);
}

class HeifHostile : public testing::TestWithParam<CHostileCase> {};

TEST_P(HeifHostile, HasOneClearOutcome) {
    const CHostileCase& c = GetParam();
    CScratchFolder folder;
    const std::string path = folder.Write(c.pszName, c.make());
    HIMAGE image = ImgOpenSolo(path.c_str(), nullptr);
    if (c.eOutcome == EOutcome::kRefused) {
        EXPECT_EQ(image, nullptr);
        if (image)
            ImgClose(image);
        return;
    }
    ASSERT_NE(image, nullptr);
    const BITMAPINFOHEADER* info = ImgGetInfo(image, nullptr);
    ASSERT_NE(info, nullptr);
    if (c.eOutcome == EOutcome::kOpens) {
        EXPECT_EQ(info->biWidth, c.nWidth);
        EXPECT_EQ(info->biHeight, c.nHeight);
    }
    CTestCanvas canvas(8, 8);
    const RECT all{0, 0, 8, 8};
    EXPECT_EQ(ImgDrawImage(image, canvas.Dc(), &all, nullptr),
              c.eOutcome == EOutcome::kOpens ? 1 : 0);
    ImgClose(image);
}

INSTANTIATE_TEST_SUITE_P(
    Kit, HeifHostile,
    testing::Values(
        CHostileCase{"iloc_extent_beyond_the_end", "damaged.heic",
                     [] { return Corpus("heif/damaged_iloc-extent-beyond-eof.heic"); },
                     EOutcome::kRefused},
        CHostileCase{"cut_in_half", "half.heic",
                     [] { return FirstHalf("heif/odd-size_451x461_gimp-srgb-icc.heic"); },
                     EOutcome::kRefused},
        CHostileCase{"cut_in_half_avif", "half.avif",
                     [] { return FirstHalf("avif/clap_irot270_imir_kimono.avif"); },
                     EOutcome::kRefused},
        CHostileCase{"ftyp_only", "ftyp.heic",
                     [] { return Cut(Corpus("heif/alpha_thumbnail_72x72.heic"), 32); },
                     EOutcome::kRefused},
        CHostileCase{"ispe_claims_beyond_the_pixel_limit", "huge.heic",
                     [] { return WithIspe("heif/alpha_thumbnail_72x72.heic", 60000, 60000); },
                     EOutcome::kRefused},
        // The stream codes more than the item declares: the memory counted for it would not hold
        // the decode.
        CHostileCase{"ispe_claims_less_than_the_stream", "small.heic",
                     [] { return WithIspe("heif/odd-size_451x461_gimp-srgb-icc.heic", 100, 90); },
                     EOutcome::kRefused},
        CHostileCase{
            "jpeg_named_heic", "photo.heic",
            [] { return ReadBytes(TestDataPath("jpeg-exif/orientation/Landscape_1.jpg")); },
            EOutcome::kOpens, 1800, 1200},
        CHostileCase{"heic_named_jpg", "photo.jpg",
                     [] { return Corpus("heif/alpha_thumbnail_72x72.heic"); }, EOutcome::kOpens, 72,
                     72},
        // Taken as sRGB; the colour description libheif hands out with its error is freed.
        CHostileCase{"nclx_primaries_unknown", "primaries.avif",
                     [] { return WithUnknownPrimaries("avif/alpha_irot90_abc.avif"); },
                     EOutcome::kOpens, 256, 512},
        CHostileCase{"avif_named_png", "photo.png",
                     [] { return Corpus("avif/alpha_irot90_abc.avif"); }, EOutcome::kOpens, 256,
                     512},
        // Bombs: what libheif would pay for before the kit could refuse the file.
        CHostileCase{"hevc_size_beyond_its_ispe", "size-lie.heic",
                     [] { return SizeLie(30000, 30000, false); }, EOutcome::kRefused},
        CHostileCase{"hevc_size_beyond_its_ispe_in_the_data", "size-lie-data.heic",
                     [] { return SizeLie(30000, 30000, true); }, EOutcome::kRefused},
        CHostileCase{"hevc_size_one_coding_block_beyond_its_ispe", "block.heic",
                     [] { return SizeLie(128, 64, false); }, EOutcome::kRefused},
        CHostileCase{"items_beyond_the_cap", "items.heic", [] { return ManyItems(4097); },
                     EOutcome::kRefused},
        CHostileCase{"profile_beyond_4_mb", "profile.heic",
                     [] { return WithProfile((4u << 20) + 1); }, EOutcome::kRefused},
        CHostileCase{"grid_output_beyond_its_ispe", "grid-lie.heic",
                     [] { return Grid(8, 16384, 64, 2048); }, EOutcome::kRefused},
        CHostileCase{"grid_tile_larger_than_the_grid", "grid-tile.heic",
                     [] { return Grid(1, 64, 64, 30000); }, EOutcome::kRefused},
        CHostileCase{"grid_short_of_tiles", "grid-short.heic",
                     [] { return Grid(8, 512, 512, 64, 63); }, EOutcome::kRefused}),
    [](const auto& info) { return std::string(info.param.pszLabel); });

// What the memory budget is given for a grid is the size of the output libheif builds.
TEST(HeifBombs, AGridOpensAtTheSizeOfItsOutput) {
    CScratchFolder folder;
    const std::string path = folder.Write("grid.heic", Grid(8, 16384, 16384, 2048));
    HIMAGE image = ImgOpenSolo(path.c_str(), nullptr);
    ASSERT_NE(image, nullptr);
    const BITMAPINFOHEADER* info = ImgGetInfo(image, nullptr);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->biWidth, 16384);
    EXPECT_EQ(info->biHeight, 16384);
    ImgClose(image);
}

TEST(HeifBombs, ItemsUpToTheCapOpen) {
    CScratchFolder folder;
    HIMAGE image = ImgOpenSolo(folder.Write("items.heic", ManyItems(4096)).c_str(), nullptr);
    EXPECT_NE(image, nullptr);
    if (image)
        ImgClose(image);
}

// The hvcC box and the coded data of a file libheif wrote with one image.
bool SplitEncoded(const Bytes& file, Bytes& configuration, Bytes& data) {
    const auto find = [&](const char* type) -> std::size_t {
        for (std::size_t at = 4; at + 4 <= file.size(); ++at)
            if (std::memcmp(file.data() + at, type, 4) == 0)
                return at - 4;
        return file.size();
    };
    const auto sizeAt = [&](std::size_t at) {
        return std::size_t{file[at]} << 24 | std::size_t{file[at + 1]} << 16 |
               std::size_t{file[at + 2]} << 8 | file[at + 3];
    };
    const std::size_t hvcc = find("hvcC"), mdat = find("mdat");
    if (hvcc >= file.size() || mdat >= file.size())
        return false;
    configuration.assign(file.begin() + static_cast<std::ptrdiff_t>(hvcc),
                         file.begin() + static_cast<std::ptrdiff_t>(hvcc + sizeAt(hvcc)));
    data.assign(file.begin() + static_cast<std::ptrdiff_t>(mdat + 8),
                file.begin() + static_cast<std::ptrdiff_t>(mdat + sizeAt(mdat)));
    return true;
}

// A real grid passes the checks: 2 x 2 references to one encoded tile draw the tile four times.
TEST(HeifGrid, ARealGridOfOneTileDrawsIt) {
    std::string why;
    const Bytes tile = EncodeHeic(64, 64, RGB(30, 160, 220), why);
    if (tile.empty())
        GTEST_SKIP() << why;
    using namespace heif_boxes;
    CFile file;
    Bytes configuration;
    ASSERT_TRUE(SplitEncoded(tile, configuration, file.data));
    const std::size_t tileBytes = file.data.size();
    const Bytes description = GridDescription(2, 2, 128, 128);
    file.data.insert(file.data.end(), description.begin(), description.end());
    file.arrProperties = {configuration, Ispe(64, 64), Ispe(128, 128)};
    file.arrItems = {CItem{1, "grid", false, tileBytes, description.size(), {3}},
                     CItem{2, "hvc1", true, 0, tileBytes, {1, 2}}};
    file.arrGrids = {{1, {2, 2, 2, 2}}};
    CScratchFolder folder;
    auto canvas = RenderPath(folder.Write("grid.heic", Write(file)));
    ASSERT_TRUE(canvas);
    ASSERT_EQ(canvas->Surface().Width(), 128);
    ASSERT_EQ(canvas->Surface().Height(), 128);
    for (const int at : {0, 63, 64, 127}) {
        const COLORREF p = canvas->Pixel(at, 127 - at);
        EXPECT_NEAR(GetRValue(p), 30, 8) << at;
        EXPECT_NEAR(GetGValue(p), 160, 8) << at;
        EXPECT_NEAR(GetBValue(p), 220, 8) << at;
    }
}

// The size read back from sequence headers of every kind of size, escaped bytes included.
TEST(HevcSequenceHeader, GivesTheCodedSize) {
    const CCodedSize sizes[] = {{1, 1},       {64, 64},   {30000, 30000},
                                {4032, 3024}, {65535, 1}, {0xFFFFFFFEu, 2}};
    for (const CCodedSize& size : sizes) {
        const Bytes sps = heif_boxes::Sps(size.nWidth, size.nHeight);
        ASSERT_EQ(HevcNalType(sps.data()), kHevcSequenceParameterSet);
        const std::optional<CCodedSize> coded = HevcCodedSize(sps.data(), sps.size());
        ASSERT_TRUE(coded) << size.nWidth;
        EXPECT_EQ(coded->nWidth, size.nWidth);
        EXPECT_EQ(coded->nHeight, size.nHeight);
        EXPECT_FALSE(HevcCodedSize(sps.data(), 16)) << "cut within the profile";
    }
}

// Several pictures decoded at once on several threads come out as they do one at a time.
TEST(HeifThreads, DecodesAtOnceAsOneAtATime) {
    const std::vector<std::string> files{
        "heif/alpha_thumbnail_72x72.heic", "heif/10bit_rgba_29x100.heif",
        "heif/odd-size_451x461_gimp-srgb-icc.heic", "avif/clap_irot270_imir_kimono.avif"};
    std::vector<std::unique_ptr<CTestCanvas>> alone;
    for (const std::string& file : files)
        alone.push_back(RenderPath(ModernPath(file)));
    std::vector<double> differences(files.size() * 2, -1);
    std::vector<std::thread> threads;
    for (std::size_t k = 0; k < differences.size(); ++k)
        threads.emplace_back([&, k] {
            const std::size_t f = k % files.size();
            auto together = RenderPath(ModernPath(files[f]));
            if (together && alone[f])
                differences[k] = MeanDifference(together->Surface(), alone[f]->Surface());
        });
    for (std::thread& t : threads)
        t.join();
    for (std::size_t k = 0; k < differences.size(); ++k)
        EXPECT_EQ(differences[k], 0) << files[k % files.size()];
}

} // namespace
