// SPDX-License-Identifier: GPL-3.0-or-later
// WebP pictures open upright at the size they show and decode like the reference decoder:
// lossy and lossless, alpha over white, an animation's first frame on its canvas, the EXIF
// orientation (bare or "Exif"-prefixed), an ICC profile. A reduced decode covers what was asked.
// Damaged, truncated and lying files, and files whose extension lies, each have one clear
// outcome.
#include "kit_rendering.h"
#include "rastella/kit/codec_reader.h"
#include "rastella/kit/kit.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_data.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <thread>
#include <vector>
#include <webp/decode.h>
#include <webp/encode.h>

namespace {
std::string WebpPath(const std::string& name) {
    return TestDataPath("modern/webp/" + name + ".webp");
}
// The reference decode; the kit's PNG reader composes its alpha over white.
std::string ReferencePath(const std::string& name) {
    return TestDataPath("modern/ref/" + name + ".webp.ref.png");
}

struct CReferenceCase {
    const char* pszName;
    int nWidth; // upright
    int nHeight;
    double dMaxMean; // mean absolute difference per channel
    double dMinPsnr;
};

class WebpReference : public testing::TestWithParam<CReferenceCase> {};

// The sizes are those after any turn by EXIF. A dMaxMean of 0 demands identical pixels, and 99 is
// the value Psnr gives for them, so the two bounds agree for the exact cases.
TEST_P(WebpReference, OpensUprightAndMatchesTheReference) {
    const CReferenceCase& c = GetParam();
    ExpectDecodesLike(WebpPath(c.pszName), ReferencePath(c.pszName), c.nWidth, c.nHeight,
                      c.dMaxMean, c.dMinPsnr);
}

// The references come from the same libwebp, so plain decodes match exactly (measured: mean 0).
// The ICC case matched exactly as well; its bound leaves room for another lcms2's rounding,
// while ignoring the profile costs a mean of 5.
INSTANTIATE_TEST_SUITE_P(
    Kit, WebpReference,
    testing::Values(CReferenceCase{"lossless_alpha", 386, 395, 0, 99},
                    CReferenceCase{"lossy_alpha", 386, 395, 0, 99},
                    CReferenceCase{"exif-orientation-5_transpose", 128, 128, 0, 99},
                    CReferenceCase{"exif-orientation-6_photo", 391, 521, 0, 99},
                    CReferenceCase{"animated_first-frame-offset_transparent-canvas", 990, 1050, 0,
                                   99},
                    CReferenceCase{"icc_monitor-profile_alpha", 709, 226, 1.0, 40}),
    [](const testing::TestParamInfo<CReferenceCase>& info) {
        // GoogleTest takes only letters, digits and underscores in a parameter name, so
        // "exif-orientation-6_photo" becomes "exif_orientation_6_photo". Two file names that
        // differ only in punctuation would collide here.
        std::string name = info.param.pszName;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

// The frame covers columns 240 to 869 and rows 180 to 1049. The points are the two far corners of
// the canvas, one pixel just left of the frame (239) and one just above it (179). The frame
// reaches the last row, 180 + 870 = 1050, so there is nothing below it to probe.
TEST(WebpAnimation, FirstFrameSitsOnAWhiteCanvasAtItsOffset) {
    auto canvas = RenderPath(WebpPath("animated_first-frame-offset_transparent-canvas"));
    ASSERT_TRUE(canvas);
    // Outside the first frame (630x870 at 240,180) the canvas is transparent: white.
    for (const POINT p : {POINT{0, 0}, POINT{239, 500}, POINT{989, 1049}, POINT{500, 179}})
        EXPECT_EQ(canvas->Pixel(p.x, p.y), RGB(255, 255, 255)) << p.x << "," << p.y;
}

// The sizes are lower bounds for the decode, not the exact size it has to return.
struct CReducedCase {
    const char* pszName;
    int nMinWidth; // upright, as a drawing asks
    int nMinHeight;
};

class WebpReduced : public testing::TestWithParam<CReducedCase> {};

// Decoded small, upright, and still the picture the reference shows at that size.
TEST_P(WebpReduced, CoversTheAskedSizeAndShowsThePicture) {
    const CReducedCase& c = GetParam();
    auto reader = OpenWebpReader(WebpPath(c.pszName));
    ASSERT_TRUE(reader);
    CImageHeader header;
    ASSERT_TRUE(reader->ReadHeader(header));
    auto pixels = reader->Decode(0, c.nMinWidth, c.nMinHeight);
    ASSERT_TRUE(pixels);
    EXPECT_GE(pixels->Width(), c.nMinWidth);
    EXPECT_GE(pixels->Height(), c.nMinHeight);
    // Both sides must be at most half the full size, which shows that the decode really was
    // reduced. For the 391 x 521 photo that means no more than 195 x 260, while the lines above
    // keep it from falling below the asked size.
    EXPECT_LE(pixels->Width() * 2, header.nWidth);
    EXPECT_LE(pixels->Height() * 2, header.nHeight);
    // Same shape as the picture, within a pixel of rounding.
    EXPECT_NEAR(double(pixels->Width()) / pixels->Height(), double(header.nWidth) / header.nHeight,
                double(header.nWidth) / header.nHeight / pixels->Height() + 0.01);

    HIMAGE reference = ImgOpenSolo(ReferencePath(c.pszName).c_str(), nullptr);
    ASSERT_NE(reference, nullptr);
    // The reference is scaled by the kit's own drawing to whatever size the decoder chose, so the
    // two can be compared pixel by pixel. They are reduced in different ways, so the bound is a
    // mean of 3 and not equality.
    CTestCanvas scaled(pixels->Width(), pixels->Height());
    const RECT all{0, 0, pixels->Width(), pixels->Height()};
    ASSERT_EQ(ImgDrawImage(reference, scaled.Dc(), &all, nullptr), 1);
    ImgClose(reference);
    EXPECT_LE(MeanDifference(*pixels, scaled.Surface()), 3.0);
}

// The two photo cases make different sides decisive. Asked for 60 x 50, the width rules: 391 x 521
// shrunk to 60 wide is about 80 high. Asked for 20 x 120, the height rules: at 120 high the
// picture is about 90 wide.
INSTANTIATE_TEST_SUITE_P(Kit, WebpReduced,
                         testing::Values(CReducedCase{"exif-orientation-6_photo", 60, 50},
                                         CReducedCase{"exif-orientation-6_photo", 20, 120},
                                         CReducedCase{"exif-orientation-5_transpose", 32, 32},
                                         CReducedCase{"lossy_alpha", 100, 100}));

// Half of 386 x 395 is about 193 x 198, too small for the asked 300 x 300. The whole picture is
// then expected, not some size between the two.
TEST(WebpReduced, AskedAlmostTheFullSizeDecodesItWhole) {
    auto reader = OpenWebpReader(WebpPath("lossless_alpha"));
    ASSERT_TRUE(reader);
    CImageHeader header;
    ASSERT_TRUE(reader->ReadHeader(header));
    auto pixels = reader->Decode(0, 300, 300);
    ASSERT_TRUE(pixels);
    EXPECT_EQ(pixels->Width(), 386);
    EXPECT_EQ(pixels->Height(), 395);
}

// --- Files made in the test -------------------------------------------------------------------

void Put32(Bytes& b, std::uint32_t v) {
    // The low byte goes first, as RIFF stores its numbers: 0x1234 is appended as 34 12 00 00.
    for (int shift = 0; shift < 32; shift += 8)
        b.push_back(static_cast<std::uint8_t>(v >> shift));
}
// Three bytes, low byte first, for the size and offset fields of VP8X and ANMF. Bits above the
// 24th are dropped, so v must stay below 2^24.
void Put24(Bytes& b, std::uint32_t v) {
    for (int shift = 0; shift < 24; shift += 8)
        b.push_back(static_cast<std::uint8_t>(v >> shift));
}

// Builds one RIFF chunk: four characters, the payload size, the payload. The fourcc must have at
// least four characters, as exactly four are copied.
Bytes Chunk(const char* fourcc, const Bytes& payload) {
    Bytes b(fourcc, fourcc + 4);
    Put32(b, static_cast<std::uint32_t>(payload.size()));
    b.insert(b.end(), payload.begin(), payload.end());
    // Chunks start at even offsets, so an odd payload gets a zero byte after it. The size field,
    // already written, does not count that byte.
    if (payload.size() % 2)
        b.push_back(0);
    return b;
}

Bytes Riff(const Bytes& chunks) {
    Bytes b{'R', 'I', 'F', 'F'};
    // The RIFF size counts what follows the size field: the four bytes of "WEBP" and the chunks.
    // It is therefore the file length less 8.
    Put32(b, static_cast<std::uint32_t>(4 + chunks.size()));
    b.insert(b.end(), {'W', 'E', 'B', 'P'});
    b.insert(b.end(), chunks.begin(), chunks.end());
    return b;
}

// These are bits of the VP8X flags byte; they announce an EXIF chunk and an ICCP chunk to the
// reader.
constexpr std::uint8_t kExifFlag = 0x08;
constexpr std::uint8_t kIccFlag = 0x20;

// The ten-byte payload is the flags, three reserved zero bytes and the canvas sides, each stored
// less one: a width of 3 is written as 2. A side of 0 would wrap round to the largest value, so
// both must be at least 1.
Bytes Vp8x(std::uint8_t flags, std::uint32_t width, std::uint32_t height) {
    Bytes payload{flags, 0, 0, 0};
    Put24(payload, width - 1);
    Put24(payload, height - 1);
    return Chunk("VP8X", payload);
}

// A width x height picture whose pixel (x, y) is colour(x, y), encoded by libwebp.
Bytes Encode(int width, int height, const std::function<COLORREF(int, int)>& colour,
             bool lossless) {
    // The cast comes first so that the product is computed as std::size_t and not as int.
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const COLORREF c = colour(x, y);
            // Rows are packed without padding, which matches the stride of width * 3 given to the
            // encoder. In a picture 3 wide, pixel (2, 1) starts at byte (1 * 3 + 2) * 3 = 15.
            std::uint8_t* p = rgb.data() + (static_cast<std::size_t>(y) * width + x) * 3;
            p[0] = GetRValue(c);
            p[1] = GetGValue(c);
            p[2] = GetBValue(c);
        }
    std::uint8_t* out = nullptr;
    // Both encoders allocate the output themselves and return its length, or 0 on failure, which
    // leaves the result empty. Lossless output lets tests compare colours exactly; the lossy one,
    // at quality 90, needs a tolerance.
    const std::size_t size = lossless
                                 ? WebPEncodeLosslessRGB(rgb.data(), width, height, width * 3, &out)
                                 : WebPEncodeRGB(rgb.data(), width, height, width * 3, 90, &out);
    Bytes file(out, out + size);
    // The buffer belongs to libwebp's allocator, so it is released with WebPFree, after its bytes
    // have been copied.
    WebPFree(out);
    return file;
}

// The image chunk ("VP8 " or "VP8L" with its header) of a simple file.
Bytes ImageChunk(const Bytes& simple) {
    // The first 12 bytes are "RIFF", the size and "WEBP". What follows keeps its own chunk header
    // and padding, so it can be put into another container as it is. The input must be at least 12
    // bytes long.
    return Bytes(simple.begin() + 12, simple.end());
}

// A 3x2 lossless picture with six distinct colours, so that any turn shows.
COLORREF SixColours(int x, int y) {
    static const COLORREF kColours[2][3] = {{RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)},
                                            {RGB(0, 0, 0), RGB(255, 255, 0), RGB(0, 255, 255)}};
    // The table is indexed by row and then column, so x must be 0 to 2 and y 0 to 1.
    return kColours[y][x];
}

// An animation of one frame at (left, top) on a canvas of width x height; offsets are even.
Bytes OneFrameAnimation(std::uint32_t width, std::uint32_t height, std::uint32_t left,
                        std::uint32_t top, const Bytes& frameFile) {
    Bytes frame;
    // ANMF stores offsets in units of two pixels: 1000 is written as 500, and an odd offset would
    // lose a pixel.
    Put24(frame, left / 2);
    Put24(frame, top / 2);
    const Bytes chunk = ImageChunk(frameFile);
    WebPBitstreamFeatures features;
    // The frame's size is read back from its own bitstream, so the ANMF fields agree with the
    // image inside. The check is an EXPECT because an ASSERT can only be used in a function that
    // returns void.
    EXPECT_EQ(WebPGetFeatures(frameFile.data(), frameFile.size(), &features), VP8_STATUS_OK);
    Put24(frame, static_cast<std::uint32_t>(features.width - 1));
    Put24(frame, static_cast<std::uint32_t>(features.height - 1));
    // The frame lasts 100 ms; the zero byte after it holds the blending and disposal flags.
    Put24(frame, 100);
    frame.push_back(0);
    frame.insert(frame.end(), chunk.begin(), chunk.end());
    // 0x12 joins the animation bit (0x02) and the alpha bit (0x10). The chunks must keep this
    // order: VP8X, then ANIM with the background colour and loop count, then the frames.
    Bytes chunks = Vp8x(0x12, width, height);
    const Bytes anim = Chunk("ANIM", Bytes(6, 0));
    chunks.insert(chunks.end(), anim.begin(), anim.end());
    const Bytes anmf = Chunk("ANMF", frame);
    chunks.insert(chunks.end(), anmf.begin(), anmf.end());
    return Riff(chunks);
}

// The first frame is decoded alone and placed on the canvas: its pixels at its offset, white
// around it, on a canvas far larger than the frame (as in an animation bomb).
TEST(WebpAnimation, ASmallFirstFrameSitsOnALargeWhiteCanvas) {
    const Bytes frame = Encode(3, 2, SixColours, true);
    CScratchFolder folder;
    auto canvas =
        RenderPath(folder.Write("canvas.webp", OneFrameAnimation(2000, 1200, 1000, 600, frame)));
    ASSERT_TRUE(canvas);
    ASSERT_EQ(canvas->Surface().Width(), 2000);
    ASSERT_EQ(canvas->Surface().Height(), 1200);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(canvas->Pixel(1000 + x, 600 + y), SixColours(x, y)) << x << "," << y;
    // The frame fills columns 1000 to 1002 and rows 600 to 601. The points touch it on the left,
    // on the right and from below, and take in two opposite corners of the canvas, so a frame
    // shifted or enlarged that way would show.
    for (const POINT p :
         {POINT{0, 0}, POINT{999, 600}, POINT{1003, 601}, POINT{1001, 602}, POINT{1999, 1199}})
        EXPECT_EQ(canvas->Pixel(p.x, p.y), RGB(255, 255, 255)) << p.x << "," << p.y;
}

// A TIFF block whose first directory holds Orientation = value.
Bytes ExifOrientationTiff(bool bigEndian, int value) {
    // The casts keep the low eight bits, so 0x0112 is written as 01 12 in big-endian order and as
    // 12 01 in little-endian.
    auto u16 = [&](Bytes& b, unsigned v) {
        b.push_back(static_cast<std::uint8_t>(bigEndian ? v >> 8 : v));
        b.push_back(static_cast<std::uint8_t>(bigEndian ? v : v >> 8));
    };
    // The halves have to change places as well as the bytes within them, so the order is chosen
    // here and again in u16.
    auto u32 = [&](Bytes& b, std::uint32_t v) {
        u16(b, bigEndian ? v >> 16 : v & 0xFFFF);
        u16(b, bigEndian ? v & 0xFFFF : v >> 16);
    };
    Bytes b = bigEndian ? Bytes{'M', 'M', 0, 42} : Bytes{'I', 'I', 42, 0};
    // The first directory starts at offset 8, right behind this header. Offsets count from the
    // byte-order mark, so they stay correct when "Exif" is put in front of the block.
    u32(b, 8);
    u16(b, 1);      // one entry
    u16(b, 0x0112); // Orientation
    u16(b, 3);      // SHORT
    u32(b, 1);
    // A SHORT sits at the start of the four-byte value field in either byte order, with the fill
    // behind it. Written as one 32-bit number, a big-endian value would land in the wrong half.
    u16(b, static_cast<unsigned>(value));
    u16(b, 0);
    // A next-directory offset of 0 ends the list.
    u32(b, 0);
    return b;
}

struct CExifCase {
    const char* pszLabel;
    bool bBigEndian;
    bool bPrefixed; // "Exif\0\0" in front of the TIFF block, as some writers put it
};

class WebpExifChunk : public testing::TestWithParam<CExifCase> {};

TEST_P(WebpExifChunk, TurnsThePictureUpright) {
    const CExifCase& c = GetParam();
    Bytes exif = ExifOrientationTiff(c.bBigEndian, 6);
    if (c.bPrefixed)
        exif.insert(exif.begin(), {'E', 'x', 'i', 'f', 0, 0});
    // Lossless coding brings the six colours back exactly, so the turned pixels can be compared
    // for equality.
    const Bytes simple = Encode(3, 2, SixColours, true);
    // The canvas states the stored size, 3 x 2; the turn to 2 x 3 is left to the reader.
    Bytes body = Vp8x(kExifFlag, 3, 2);
    const Bytes image = ImageChunk(simple), tail = Chunk("EXIF", exif);
    body.insert(body.end(), image.begin(), image.end());
    body.insert(body.end(), tail.begin(), tail.end());
    CScratchFolder folder;
    auto canvas = RenderPath(folder.Write("turned.webp", Riff(body)));
    ASSERT_TRUE(canvas);
    // Orientation 6 swaps the sides. With the mapping below, pixel (1, 0) is stored pixel (0, 0),
    // red, and pixel (0, 0) is stored pixel (0, 1), black.
    ASSERT_EQ(canvas->Surface().Width(), 2);
    ASSERT_EQ(canvas->Surface().Height(), 3);
    // Orientation 6: the stored top row becomes the right column, read downwards.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(canvas->Pixel(x, y), SixColours(y, 1 - x)) << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(Kit, WebpExifChunk,
                         testing::Values(CExifCase{"bare_little_endian", false, false},
                                         CExifCase{"bare_big_endian", true, false},
                                         CExifCase{"prefixed", false, true}),
                         [](const auto& info) { return std::string(info.param.pszLabel); });

TEST(WebpColourProfile, AnUnusableProfileIsReportedAndThePixelsShownAsDecoded) {
    const Bytes simple = Encode(3, 2, SixColours, true);
    Bytes body = Vp8x(kIccFlag, 3, 2);
    // 200 equal bytes do not form a valid ICC profile, though the chunk around them is well
    // formed. ICCP has to come before the image data, unlike EXIF, which follows it.
    const Bytes icc = Chunk("ICCP", Bytes(200, 0x5A)), image = ImageChunk(simple);
    body.insert(body.end(), icc.begin(), icc.end());
    body.insert(body.end(), image.begin(), image.end());
    CScratchFolder folder;
    const std::string path = folder.Write("bad-profile.webp", Riff(body));
    auto reader = OpenWebpReader(path);
    ASSERT_TRUE(reader);
    CImageHeader header;
    ASSERT_TRUE(reader->ReadHeader(header));
    // The flag must already be set once the header is read, before any pixels are decoded.
    EXPECT_TRUE(header.bProfileIgnored);
    auto canvas = RenderPath(path);
    ASSERT_TRUE(canvas);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(canvas->Pixel(x, y), SixColours(x, y));
}

// The counterpart of the test above: the flag has to tell a profile that can't be used from no
// profile at all.
TEST(WebpColourProfile, AFileWithoutAProfileIsNotFlagged) {
    auto reader = OpenWebpReader(WebpPath("lossless_alpha"));
    ASSERT_TRUE(reader);
    CImageHeader header;
    ASSERT_TRUE(reader->ReadHeader(header));
    EXPECT_FALSE(header.bProfileIgnored);
}

struct CSizeCase {
    int nWidth;
    int nHeight;
};

class WebpEncoderSizes : public testing::TestWithParam<CSizeCase> {};

TEST_P(WebpEncoderSizes, OpenAtTheirSizeWithTheirColour) {
    const CSizeCase& c = GetParam();
    CScratchFolder folder;
    const auto colour = [](int, int) { return RGB(200, 40, 90); };
    // The picture is one flat colour, so lossy coding should move each channel only a little; 8
    // levels are allowed below.
    auto canvas = RenderPath(folder.Write("made.webp", Encode(c.nWidth, c.nHeight, colour, false)));
    ASSERT_TRUE(canvas);
    ASSERT_EQ(canvas->Surface().Width(), c.nWidth);
    ASSERT_EQ(canvas->Surface().Height(), c.nHeight);
    // The first, middle and last columns are checked on the last row, which would show a decode
    // that stopped early. At a width of 1 all three are column 0.
    for (const int x : {0, c.nWidth / 2, c.nWidth - 1}) {
        const COLORREF p = canvas->Pixel(x, c.nHeight - 1);
        EXPECT_NEAR(GetRValue(p), 200, 8) << x;
        EXPECT_NEAR(GetGValue(p), 40, 8) << x;
        EXPECT_NEAR(GetBValue(p), 90, 8) << x;
    }
}

// 16383 is the widest a WebP can be.
INSTANTIATE_TEST_SUITE_P(Kit, WebpEncoderSizes,
                         testing::Values(CSizeCase{1, 1}, CSizeCase{16383, 1},
                                         CSizeCase{1, 16383}));

// --- Hostile and misnamed files ---------------------------------------------------------------

enum class EOutcome {
    kRefused,  // does not open
    kNoPixels, // opens at its stated size, but drawing fails
};

// The make function gets a valid 64 x 48 lossless file and returns the altered bytes to be written
// to disk.
struct CHostileCase {
    const char* pszLabel;
    std::function<Bytes(const Bytes& lossless)> make;
    EOutcome eOutcome;
};

Bytes Cut(const Bytes& b, std::size_t size) {
    // A size beyond the end is limited to the file's length, so the result is then a full copy.
    return Bytes(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(std::min(size, b.size())));
}

Bytes WithRiffSize(Bytes b, std::uint32_t size) {
    // The RIFF size is in bytes 4 to 7, low byte first. The vector is taken by value, so the
    // caller's file is not changed.
    for (int i = 0; i < 4; ++i)
        b[4 + i] = static_cast<std::uint8_t>(size >> (8 * i));
    return b;
}

// A VP8X file whose canvas disagrees with its one still image.
Bytes LyingCanvas(const Bytes& lossless, std::uint32_t width, std::uint32_t height) {
    // No feature flags are set, and the image chunk keeps its true size, so the canvas fields are
    // the only thing that is wrong.
    Bytes body = Vp8x(0, width, height);
    const Bytes image = ImageChunk(lossless);
    body.insert(body.end(), image.begin(), image.end());
    return Riff(body);
}

class WebpHostile : public testing::TestWithParam<CHostileCase> {};

TEST_P(WebpHostile, HasOneClearOutcome) {
    const CHostileCase& c = GetParam();
    // Each channel stays within a byte: at most 63 * 4 = 252, 47 * 5 = 235 and 63 * 4 = 252. The
    // varied pixels also give the encoder real data to store, which the cases then cut or
    // overwrite.
    const Bytes lossless = Encode(
        64, 48, [](int x, int y) { return RGB(x * 4, y * 5, (x ^ y) * 4); }, true);
    CScratchFolder folder;
    const std::string path = folder.Write("hostile.webp", c.make(lossless));
    HIMAGE image = ImgOpenSolo(path.c_str(), nullptr);
    if (c.eOutcome == EOutcome::kRefused) {
        EXPECT_EQ(image, nullptr);
        // EXPECT_EQ carries on after a failure, so an image that opened against expectation is
        // still closed.
        ImgClose(image);
        return;
    }
    ASSERT_NE(image, nullptr);
    const BITMAPINFOHEADER* info = ImgGetInfo(image, nullptr);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->biWidth, 64);
    EXPECT_EQ(info->biHeight, 48);
    CTestCanvas canvas(64, 48);
    const RECT all{0, 0, 64, 48};
    // The size was reported from an intact header; the damaged data must make drawing return 0,
    // not 1.
    EXPECT_EQ(ImgDrawImage(image, canvas.Dc(), &all, nullptr), 0);
    ImgClose(image);
}

// A cut at 12 leaves only "RIFF", the size and "WEBP". A cut at 22 ends inside the VP8L header,
// which takes bytes 20 to 24 after the eight-byte chunk header. The later cuts leave that header
// whole but lose image data, down to a single byte.
INSTANTIATE_TEST_SUITE_P(
    Kit, WebpHostile,
    testing::Values(
        CHostileCase{"empty_after_signature", [](const Bytes& b) { return Cut(b, 12); },
                     EOutcome::kRefused},
        CHostileCase{"cut_in_image_header", [](const Bytes& b) { return Cut(b, 22); },
                     EOutcome::kRefused},
        CHostileCase{"cut_in_half", [](const Bytes& b) { return Cut(b, b.size() / 2); },
                     EOutcome::kRefused},
        CHostileCase{"cut_one_byte_short", [](const Bytes& b) { return Cut(b, b.size() - 1); },
                     EOutcome::kRefused},
        CHostileCase{"riff_claims_more",
                     [](const Bytes& b) {
                         // The true value is the length less 8, so this one promises data past the
                         // end of the file.
                         return WithRiffSize(b, static_cast<std::uint32_t>(b.size() + 4096));
                     },
                     EOutcome::kRefused},
        CHostileCase{"riff_claims_4_GiB", [](const Bytes& b) { return WithRiffSize(b, ~0u); },
                     EOutcome::kRefused},
        CHostileCase{"riff_claims_less",
                     [](const Bytes& b) {
                         return WithRiffSize(b, static_cast<std::uint32_t>(b.size() / 2));
                     },
                     EOutcome::kRefused},
        CHostileCase{"canvas_larger_than_image",
                     [](const Bytes& b) { return LyingCanvas(b, 16000, 16000); },
                     EOutcome::kRefused},
        CHostileCase{"canvas_wider_than_webp_allows",
                     [](const Bytes& b) { return LyingCanvas(b, 100000, 1); }, EOutcome::kRefused},
        CHostileCase{"image_data_overwritten",
                     [](Bytes b) {
                         // Past the VP8L header (size and flags) the entropy codes are garbage.
                         std::fill(b.begin() + 26, b.end(), std::uint8_t{0xFF});
                         // Bytes 0 to 25 are untouched, so the signature and the stated 64 x 48
                         // still read correctly and the file opens.
                         return b;
                     },
                     EOutcome::kNoPixels}),
    [](const auto& info) { return std::string(info.param.pszLabel); });

TEST(WebpHostile, DamagedLossyDataNeverGivesAWrongSize) {
    // The lossy decoder cannot always tell damage from a picture: what it shows, it shows at
    // the stated size.
    CScratchFolder folder;
    Bytes file = Encode(
        96, 64, [](int x, int y) { return RGB(x * 2, y * 3, 128); }, false);
    // Starting at 40 spares the RIFF header, the chunk header and the ten-byte VP8 frame header
    // that holds the size. XOR with a nonzero value changes every byte it touches.
    for (std::size_t i = 40; i < file.size(); i += 7)
        file[i] ^= 0x5A;
    HIMAGE image = ImgOpenSolo(folder.Write("damaged.webp", file).c_str(), nullptr);
    // Refusing the file is an accepted outcome too; only a wrong size fails the test.
    if (!image)
        return;
    CTestCanvas canvas(96, 64);
    const RECT all{0, 0, 96, 64};
    // The result is deliberately not checked, as drawing may succeed or fail. The size is read
    // afterwards, so it must also hold once a decode has been tried.
    ImgDrawImage(image, canvas.Dc(), &all, nullptr);
    const BITMAPINFOHEADER* info = ImgGetInfo(image, nullptr);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->biWidth, 96);
    EXPECT_EQ(info->biHeight, 64);
    ImgClose(image);
}

TEST(WebpContent, TheContentDecidesNotTheExtension) {
    CScratchFolder folder;
    const std::string png = folder.Path("really-png.webp");
    std::filesystem::copy_file(TestDataPath("modern/ref/lossy_alpha.webp.ref.png"), png);
    HIMAGE asPng = ImgOpenSolo(png.c_str(), nullptr);
    ASSERT_NE(asPng, nullptr);
    // 386 is the width listed for lossy_alpha above, so the PNG was read as what it is.
    EXPECT_EQ(ImgGetInfo(asPng, nullptr)->biWidth, 386);
    ImgClose(asPng);

    const std::string jpg = folder.Path("really-webp.jpg");
    std::filesystem::copy_file(WebpPath("lossless_alpha"), jpg);
    auto fromJpg = RenderPath(jpg), fromWebp = RenderPath(WebpPath("lossless_alpha"));
    ASSERT_TRUE(fromJpg && fromWebp);
    // Both names lead to the same bytes, so even a lossless picture's smallest difference would
    // mean the extension had changed the decoding.
    EXPECT_EQ(MeanDifference(fromJpg->Surface(), fromWebp->Surface()), 0);
}

TEST(WebpContent, AFolderNamedLikeAWebpIsNotRead) {
    CScratchFolder folder;
    // On Linux a folder can be opened for reading like a file, so a successful open alone does not
    // prove there is something to decode. The reader and the kit are both asked.
    const std::string path = folder.MakeFolder("folder.webp");
    EXPECT_EQ(OpenWebpReader(path), nullptr);
    EXPECT_EQ(ImgOpenSolo(path.c_str(), nullptr), nullptr);
}

// Each image is decoded on one thread, several at once: nothing may be shared between them.
TEST(WebpThreads, PicturesDecodedAtOnceMatchOneAtATime) {
    const char* kNames[] = {"lossy_alpha", "exif-orientation-5_transpose",
                            "animated_first-frame-offset_transparent-canvas",
                            "icc_monitor-profile_alpha"};
    // These are rendered one after another, before any thread starts, and are only read
    // afterwards.
    std::vector<std::unique_ptr<CTestCanvas>> alone;
    for (const char* name : kNames)
        alone.push_back(RenderPath(WebpPath(name)));
    // The -1 stays in place if a thread gets no picture, so the final comparison with 0 fails for
    // it too. Each thread writes its own element and the vector is never resized, so no lock is
    // needed.
    std::vector<double> differences(8, -1);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < differences.size(); ++t)
        threads.emplace_back([&, t] {
            // Eight threads share four names, so threads 0 and 4 both decode lossy_alpha: the same
            // file is read twice at once as well as beside others. The index is captured by value
            // because the loop goes on changing it.
            const std::size_t k = t % std::size(kNames);
            if (auto canvas = RenderPath(WebpPath(kNames[k])); canvas && alone[k])
                differences[t] = MeanDifference(canvas->Surface(), alone[k]->Surface());
        });
    // All threads must be joined before the results are read and before the vectors they refer to
    // go out of scope.
    for (std::thread& thread : threads)
        thread.join();
    for (double d : differences)
        EXPECT_EQ(d, 0);
}

} // namespace
