// SPDX-License-Identifier: GPL-3.0-or-later
// The readers take pictures with an embedded ICC profile to sRGB: JPEG (APP2), PNG (iCCP) and
// TIFF (its ICC tag), for colour rows, grey and colour palettes and CMYK; pictures without a
// profile, or with sRGB's, decode byte for byte as before; an unusable profile leaves the
// pixels as decoded and says so.
#include "color_difference.h"
#include "rastella/core/image_basics.h"
#include "rastella/kit/color_profile.h"
#include "rastella/kit/kit.h"
#include "rastella/kit/kit_image.h"
#include "reference_png.h"
#include "test_profiles.h"
#include "tests/platform/test_canvas.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_data.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>
#include <zlib.h>

namespace {
// The sides differ so that a turned picture changes shape, and both divide by four, which the
// reduced drawings below rely on: 8 x 4 upright, 4 x 8 turned.
constexpr int kWidth = 32;
constexpr int kHeight = 16;

enum class EFormat { kJpeg, kPng, kTiff };
// Not every writer knows every kind. kRgbTurned has a meaning only for JPEG, kGrey16 only for PNG,
// and kPalette only for PNG and TIFF; a new case must keep to these pairs, because a writer falls
// back to another pixel type without a word.
enum class EKind { kRgb, kRgbTurned, kGrey, kGrey16, kPalette };

// R G B of the test pattern: every channel sweeps, greens and reds saturated somewhere.
void PatternColor(int x, int y, std::uint8_t rgb[3]) {
    // Dividing by kWidth - 1 and kHeight - 1 makes the sweeps reach both ends: red is 0 at x = 0
    // and 255 at x = 31. The pixel (10, 5) gives 82, 170 and (370 + 55) % 256 = 169.
    rgb[0] = static_cast<std::uint8_t>(x * 255 / (kWidth - 1));
    rgb[1] = static_cast<std::uint8_t>(255 - y * 255 / (kHeight - 1));
    rgb[2] = static_cast<std::uint8_t>((x * 37 + y * 11) % 256);
}
// Steps by 8 across and by 1 down, so the first eight rows alone hold each of the 256 levels once.
// It wraps only in the last column from y = 8 on: (31, 8) is 256 % 256 = 0. Palette pictures use
// the same value as an index, which is why their palettes need all 256 entries.
std::uint8_t PatternGrey(int x, int y) {
    return static_cast<std::uint8_t>((x * 8 + y) % 256);
}

// --- Writers -----------------------------------------------------------------------------------

void WriteJpeg(const std::string& path, int components, J_COLOR_SPACE space,
               const std::function<void(int y, std::uint8_t* row)>& fillRow,
               const CProfileBytes* profile, int orientation = 1) {
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    // The error manager has to be in place before jpeg_create_compress, which may already report
    // through it. The standard one ends the process on a fatal error, so the calls below need no
    // result checks.
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    // A fatal gtest assertion needs a function returning void, and it leaves only this writer: the
    // calling test goes on and meets the missing file when it decodes.
    ASSERT_NE(file, nullptr);
    jpeg_stdio_dest(&info, file);
    info.image_width = kWidth;
    info.image_height = kHeight;
    info.input_components = components;
    info.in_color_space = space;
    // Reads in_color_space to choose the stored colour space and resets the tables and sampling
    // factors, so it comes after the input fields and before the quality and sampling settings,
    // which it would otherwise overwrite.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    // One by one sampling for each component turns off the chroma subsampling that the defaults
    // use for colour, so neighbouring pixels of the fast blue sweep do not share their chroma.
    for (int c = 0; c < info.num_components; ++c)
        info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
    // Extra markers may be written only between this call and the first scanline, which fixes the
    // place of the EXIF and ICC blocks below.
    jpeg_start_compress(&info, TRUE);
    if (orientation != 1) {
        // EXIF: a big-endian TIFF block whose one entry is the orientation.
        const std::uint8_t exif[] = {'E',  'x',
                                     'i',  'f',
                                     0,    0,
                                     'M',  'M',
                                     0,    42,
                                     0,    0,
                                     0,    8,
                                     0,    1,
                                     0x01, 0x12,
                                     0,    3,
                                     0,    0,
                                     0,    1,
                                     0,    static_cast<std::uint8_t>(orientation),
                                     0,    0,
                                     0,    0,
                                     0,    0};
        // The block is 32 bytes: 6 for the Exif prefix, 8 for the TIFF header, 2 for the entry
        // count, 12 for the entry and 4 for the zero offset that ends the list. The orientation is
        // a 16-bit value at the front of its four-byte field, hence 0, orientation, 0, 0.
        jpeg_write_marker(&info, JPEG_APP0 + 1, exif, sizeof exif);
    }
    if (profile)
        jpeg_write_icc_profile(&info, profile->data(), static_cast<unsigned>(profile->size()));
    std::vector<std::uint8_t> row(static_cast<std::size_t>(kWidth) * components);
    // jpeg_write_scanlines advances next_scanline, so the loop needs no counter of its own and
    // fillRow sees each y once, from the top down.
    while (info.next_scanline < info.image_height) {
        fillRow(static_cast<int>(info.next_scanline), row.data());
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    // Flushes the last compressed data through the stdio destination, so the file must stay open
    // until after this call.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(file);
}

// Writes the pattern in the colour type that the kind asks for. Only kRgb and kPalette are picked
// by name; whatever else is passed becomes grey, and kGrey16 differs from kGrey in its depth and
// row layout alone.
void WritePng(const std::string& path, EKind kind, const CProfileBytes* profile) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    const int type = kind == EKind::kRgb       ? PNG_COLOR_TYPE_RGB
                     : kind == EKind::kPalette ? PNG_COLOR_TYPE_PALETTE
                                               : PNG_COLOR_TYPE_GRAY;
    const int depth = kind == EKind::kGrey16 ? 16 : 8;
    png_set_IHDR(png, info, kWidth, kHeight, depth, type, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Entry i is (i, 255 - i, i * 5 % 256), for example (100, 155, 244) for i = 100. WriteTiff
    // builds the same colours into its colour map, so the palette cases of both formats test the
    // same palette.
    std::vector<png_color> palette(256);
    for (int i = 0; i < 256; ++i)
        palette[static_cast<std::size_t>(i)] =
            png_color{static_cast<png_byte>(i), static_cast<png_byte>(255 - i),
                      static_cast<png_byte>(i * 5 % 256)};
    if (kind == EKind::kPalette)
        png_set_PLTE(png, info, palette.data(), 256);
    if (profile)
        png_set_iCCP(png, info, "test", PNG_COMPRESSION_TYPE_BASE, profile->data(),
                     static_cast<png_uint_32>(profile->size()));
    // Writes the chunks that stand before the image data, so the palette and the profile must have
    // been set on info by now.
    png_write_info(png, info);
    // Six bytes a pixel is more than any kind here needs, RGB taking three and 16-bit grey two.
    // png_write_row reads only the length that the header implies, so the rest of the buffer is
    // left unused.
    std::vector<std::uint8_t> row(static_cast<std::size_t>(kWidth) * 6);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (kind == EKind::kRgb) {
                PatternColor(x, y, &row[static_cast<std::size_t>(x) * 3]);
            } else if (kind == EKind::kGrey16) {
                // PNG stores 16-bit samples with the high byte first. The low byte sweeps
                // separately, so the samples are not just 8-bit levels written twice.
                row[static_cast<std::size_t>(x) * 2] = PatternGrey(x, y);
                row[static_cast<std::size_t>(x) * 2 + 1] = static_cast<std::uint8_t>(x * 7);
            } else {
                row[static_cast<std::size_t>(x)] = PatternGrey(x, y);
            }
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

// Writes one strip of 8-bit samples. When cmykInk is given, its four values (C M Y K, 255 for full
// ink) fill the whole picture, and they decide the sample count and the photometric tag ahead of
// the kind; the CMYK test passes kRgb merely to fill the argument.
void WriteTiff(const std::string& path, EKind kind, const CProfileBytes* profile,
               int cmykInk[4] = nullptr) {
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    ASSERT_NE(tif, nullptr);
    const int samples = cmykInk ? 4 : kind == EKind::kRgb ? 3 : 1;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, kWidth);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, kHeight);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC,
                 cmykInk                   ? PHOTOMETRIC_SEPARATED
                 : kind == EKind::kRgb     ? PHOTOMETRIC_RGB
                 : kind == EKind::kPalette ? PHOTOMETRIC_PALETTE
                                           : PHOTOMETRIC_MINISBLACK);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, kHeight);
    std::vector<std::uint16_t> map[3];
    if (kind == EKind::kPalette) {
        for (int i = 0; i < 256; ++i) {
            // A TIFF colour map has 16-bit entries. Multiplying by 257 repeats the byte in both
            // halves, so 255 becomes 65535 and 200 becomes 51400 (0xC8C8), and taking the high
            // byte gives the 8-bit level back.
            map[0].push_back(static_cast<std::uint16_t>(i * 257));
            map[1].push_back(static_cast<std::uint16_t>((255 - i) * 257));
            map[2].push_back(static_cast<std::uint16_t>((i * 5 % 256) * 257));
        }
        TIFFSetField(tif, TIFFTAG_COLORMAP, map[0].data(), map[1].data(), map[2].data());
    }
    // libtiff takes this tag as a 32-bit byte count followed by the pointer; since the arguments
    // are variadic, the cast is what guarantees the width it reads.
    if (profile)
        TIFFSetField(tif, TIFFTAG_ICCPROFILE, static_cast<std::uint32_t>(profile->size()),
                     profile->data());
    std::vector<std::uint8_t> row(static_cast<std::size_t>(kWidth) * samples);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            std::uint8_t* p = &row[static_cast<std::size_t>(x) * samples];
            if (cmykInk)
                for (int s = 0; s < 4; ++s)
                    p[s] = static_cast<std::uint8_t>(cmykInk[s]);
            else if (kind == EKind::kRgb)
                PatternColor(x, y, p);
            else
                p[0] = PatternGrey(x, y);
        }
        TIFFWriteScanline(tif, row.data(), static_cast<std::uint32_t>(y), 0);
    }
    // Closing also writes the directory holding the tags set above; until then the file cannot be
    // read as a TIFF.
    TIFFClose(tif);
}

// Picks the writer for the format and hands back the full path. With the same format and kind, two
// calls store the same pixels and differ only in the profile, which is what the comparisons below
// depend on. The path comes back even if the writer could not open its file; that failure is
// already recorded.
std::string WriteFixture(const CScratchFolder& folder, const std::string& name, EFormat format,
                         EKind kind, const CProfileBytes* profile) {
    const std::string path = folder.Path(name);
    switch (format) {
    case EFormat::kJpeg:
        // Anything but kGrey is written as colour. The turned picture stores the very same rows as
        // the upright one and differs only by EXIF orientation 6, a quarter turn that makes the
        // shown picture 16 x 32.
        if (kind == EKind::kGrey)
            WriteJpeg(
                path, 1, JCS_GRAYSCALE,
                [](int y, std::uint8_t* row) {
                    for (int x = 0; x < kWidth; ++x)
                        row[x] = PatternGrey(x, y);
                },
                profile);
        else
            WriteJpeg(
                path, 3, JCS_RGB,
                [](int y, std::uint8_t* row) {
                    for (int x = 0; x < kWidth; ++x)
                        PatternColor(x, y, row + 3 * x);
                },
                profile, kind == EKind::kRgbTurned ? 6 : 1);
        break;
    case EFormat::kPng:
        WritePng(path, kind, profile);
        break;
    case EFormat::kTiff:
        WriteTiff(path, kind, profile);
        break;
    }
    return path;
}

// --- Decoding ----------------------------------------------------------------------------------

struct CDecoded {
    // A copy that belongs to this struct and outlives the image handle; null when the file did not
    // open or gave no pixels.
    std::unique_ptr<CDibSection> pDib;
    bool bProfileIgnored = false;
};

// Opens the file through the kit, notes whether its profile was ignored, copies the pixels and
// closes the image again. It returns a value, so it can only use EXPECT and not ASSERT: a failure
// is recorded with the path, and callers must check pDib before they use it.
CDecoded Decode(const std::string& path) {
    CDecoded decoded;
    HIMAGE image = ImgOpenSolo(path.c_str(), nullptr);
    EXPECT_NE(image, nullptr) << path;
    if (!image)
        return decoded;
    decoded.bProfileIgnored = ImgProfileIgnored(image) == 1;
    // The copy has to be made before ImgClose, as the section is reached through the open image.
    if (const CDibSection* dib = KitImagePixels(image))
        decoded.pDib = CopyDibSection(*dib);
    ImgClose(image);
    EXPECT_TRUE(decoded.pDib) << path;
    return decoded;
}

// What a reader should make of pixels decoded without a profile, given the plan.
void ConvertAsReader(const CColorPlan& plan, CDibSection& dib) {
    ASSERT_TRUE(plan.pConversion);
    // Up to 8 bits the rows hold palette indices, so converting them would pick other entries; the
    // colours live in the palette and only that changes. For deeper pictures the 3 passed below
    // assumes 24-bit rows.
    if (dib.BitsPerPixel() <= 8) {
        plan.pConversion->ConvertPalette(dib.palette.data(), dib.palette.size());
        return;
    }
    for (int y = 0; y < dib.Height(); ++y)
        ConvertBgrPixels(*plan.pConversion, dib.Row(y), static_cast<std::size_t>(dib.Width()), 3);
}

// Size and depth must agree before the colours are looked at, so a grey picture that came back as
// 24-bit would not pass for the same picture. The pixels are then compared as the RGB values that
// RgbOf makes, not as stored rows.
bool SamePixels(const CDibSection& a, const CDibSection& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height() || a.BitsPerPixel() != b.BitsPerPixel())
        return false;
    const CRgbPicture pa = RgbOf(a), pb = RgbOf(b);
    return pa.arrPixels == pb.arrPixels;
}

// kConverted wants pixels that differ from the plain file's and match its conversion. kUnchanged
// and kIgnored both want the plain file's pixels and are told apart only by the ignored flag.
enum class EOutcome { kConverted, kUnchanged, kIgnored };

struct CReaderCase {
    // Becomes the end of the gtest name, so it must be unique in the list and hold only letters,
    // digits and underscores.
    const char* pszName;
    EFormat eFormat;
    EKind eKind;
    // A function rather than bytes, so the profile is built when its test runs and not while the
    // tests are being registered.
    std::function<CProfileBytes()> makeProfile;
    EOutcome eOutcome;
};

// Repeatable bytes that cannot pass for an ICC header: they start 7, 108, 209, 54, which as the
// header's big-endian size field is far more than the 300 bytes present.
CProfileBytes GarbageProfile() {
    CProfileBytes bytes(300);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 101 + 7);
    return bytes;
}

// Only carries the parameter. Its instantiated tests run under the suite Kit/ReaderColors, which
// keeps them apart from the plain TEST(ReaderColors, ...) cases below.
class ReaderColors : public testing::TestWithParam<CReaderCase> {};

// Writes the same picture twice, with and without the profile, and takes the plain decode as the
// base for what the tagged one should show. JPEG's losses are the same on both sides and cancel
// out, so the last comparison can ask for equal bytes instead of a tolerance.
TEST_P(ReaderColors, DecodeWithTheProfileAsTheyShould) {
    const CReaderCase& c = GetParam();
    CScratchFolder folder;
    const char* ext = c.eFormat == EFormat::kJpeg  ? ".jpg"
                      : c.eFormat == EFormat::kPng ? ".png"
                                                   : ".tif";
    const CProfileBytes profile = c.makeProfile();
    const std::string plain =
        WriteFixture(folder, std::string("plain") + ext, c.eFormat, c.eKind, nullptr);
    const std::string tagged =
        WriteFixture(folder, std::string("tagged") + ext, c.eFormat, c.eKind, &profile);
    CDecoded before = Decode(plain), after = Decode(tagged);
    ASSERT_TRUE(before.pDib && after.pDib);
    EXPECT_FALSE(before.bProfileIgnored);
    EXPECT_EQ(after.bProfileIgnored, c.eOutcome == EOutcome::kIgnored);
    // The depth stays: greys and palettes keep a palette.
    EXPECT_EQ(after.pDib->BitsPerPixel(), before.pDib->BitsPerPixel());
    if (c.eOutcome == EOutcome::kConverted) {
        // Without this a conversion that changes nothing would satisfy the final comparison too,
        // and the case would prove nothing about the profile.
        EXPECT_FALSE(SamePixels(*before.pDib, *after.pDib));
        // Grey pictures decode to a palette and need PlanForGreys, which takes grey profiles and
        // also RGB ones, as in JpegGreyWithColourProfile. Colour palettes go through the ordinary
        // BGR plan.
        const bool grey = c.eKind == EKind::kGrey || c.eKind == EKind::kGrey16;
        ConvertAsReader(
            grey ? PlanForGreys(profile.data(), profile.size())
                 : PlanFromIccProfile(profile.data(), profile.size(), EColorLayout::kBgr),
            *before.pDib);
    }
    // Holds for all three outcomes: before has been converted in the first one and is still as
    // decoded in the other two.
    EXPECT_TRUE(SamePixels(*before.pDib, *after.pDib));
}

// The ignored cases cover both ways a profile can fail: bytes that are no profile at all, and a
// grey profile on a colour picture. The unchanged TIFF case uses the tabulated sRGB profile, so
// sRGB has to be recognised in that form as well.
INSTANTIATE_TEST_SUITE_P(
    Kit, ReaderColors,
    testing::Values(
        CReaderCase{"JpegRgbP3", EFormat::kJpeg, EKind::kRgb, DisplayP3ProfileBytes,
                    EOutcome::kConverted},
        CReaderCase{"JpegTurnedP3", EFormat::kJpeg, EKind::kRgbTurned, DisplayP3ProfileBytes,
                    EOutcome::kConverted},
        CReaderCase{"JpegGreyGamma", EFormat::kJpeg, EKind::kGrey, GrayGammaProfileBytes,
                    EOutcome::kConverted},
        CReaderCase{"JpegGreyWithColourProfile", EFormat::kJpeg, EKind::kGrey, AdobeRgbProfileBytes,
                    EOutcome::kConverted},
        CReaderCase{"JpegSrgb", EFormat::kJpeg, EKind::kRgb, SrgbProfileBytes,
                    EOutcome::kUnchanged},
        CReaderCase{"JpegGreySrgb", EFormat::kJpeg, EKind::kGrey, SrgbProfileBytes,
                    EOutcome::kUnchanged},
        CReaderCase{"JpegGarbage", EFormat::kJpeg, EKind::kRgb, GarbageProfile, EOutcome::kIgnored},
        CReaderCase{"JpegGreyProfileOnColour", EFormat::kJpeg, EKind::kRgbTurned,
                    GrayGammaProfileBytes, EOutcome::kIgnored},
        CReaderCase{"PngRgbP3", EFormat::kPng, EKind::kRgb, DisplayP3ProfileBytes,
                    EOutcome::kConverted},
        CReaderCase{"PngPaletteAdobe", EFormat::kPng, EKind::kPalette, AdobeRgbProfileBytes,
                    EOutcome::kConverted},
        CReaderCase{"PngGreyGamma", EFormat::kPng, EKind::kGrey, GrayGammaProfileBytes,
                    EOutcome::kConverted},
        CReaderCase{"PngGrey16Gamma", EFormat::kPng, EKind::kGrey16, GrayGammaProfileBytes,
                    EOutcome::kConverted},
        CReaderCase{"PngSrgb", EFormat::kPng, EKind::kRgb, SrgbProfileBytes, EOutcome::kUnchanged},
        CReaderCase{"TiffRgbP3", EFormat::kTiff, EKind::kRgb, DisplayP3ProfileBytes,
                    EOutcome::kConverted},
        CReaderCase{"TiffGreyGamma", EFormat::kTiff, EKind::kGrey, GrayGammaProfileBytes,
                    EOutcome::kConverted},
        CReaderCase{"TiffPaletteAdobe", EFormat::kTiff, EKind::kPalette, AdobeRgbProfileBytes,
                    EOutcome::kConverted},
        CReaderCase{"TiffSrgb", EFormat::kTiff, EKind::kRgb, TabulatedSrgbProfileBytes,
                    EOutcome::kUnchanged},
        CReaderCase{"TiffGarbage", EFormat::kTiff, EKind::kRgb, GarbageProfile, EOutcome::kIgnored},
        CReaderCase{"TiffGreyGarbage", EFormat::kTiff, EKind::kGrey, GarbageProfile,
                    EOutcome::kIgnored}),
    [](const testing::TestParamInfo<CReaderCase>& info) { return info.param.pszName; });

// libpng refuses to write a broken iCCP chunk, so one is put in by hand after IHDR.
std::string WithRawIccp(const CScratchFolder& folder, const std::string& png,
                        const CProfileBytes& profile) {
    std::FILE* in = std::fopen(png.c_str(), "rb");
    std::vector<std::uint8_t> bytes;
    // An int, so that EOF stays distinct from a data byte of 255.
    int ch;
    while (in && (ch = std::fgetc(in)) != EOF)
        bytes.push_back(static_cast<std::uint8_t>(ch));
    if (in)
        std::fclose(in);
    // compressBound gives the largest size the deflated profile can need; compress then lowers
    // packedSize to the bytes really used, and only those go into the chunk.
    uLongf packedSize = compressBound(static_cast<uLong>(profile.size()));
    std::vector<std::uint8_t> packed(packedSize);
    compress(packed.data(), &packedSize, profile.data(), static_cast<uLong>(profile.size()));
    // The buffer starts with the chunk type, then the profile name "bad", the zero that ends it
    // and compression method 0, which is deflate.
    std::vector<std::uint8_t> chunk = {'i', 'C', 'C', 'P', 'b', 'a', 'd', 0, 0};
    chunk.insert(chunk.end(), packed.begin(), packed.begin() + static_cast<long>(packedSize));
    // A PNG chunk's length leaves out the four type bytes, while its CRC covers the type and the
    // data. With both correct, the chunk itself is well formed and only the profile inside it is
    // broken.
    const std::uint32_t length = static_cast<std::uint32_t>(chunk.size() - 4);
    const std::uint32_t crc =
        static_cast<std::uint32_t>(crc32(0, chunk.data(), static_cast<uInt>(chunk.size())));
    // 8 bytes of signature, then 4 of length, 4 of type, 13 of data and 4 of CRC make 33. The
    // profile has to stand before the image data, and directly after the header meets that.
    std::vector<std::uint8_t> out(bytes.begin(), bytes.begin() + 33); // signature and IHDR
    for (std::uint32_t v : {length})
        out.insert(out.end(),
                   {static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16),
                    static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)});
    out.insert(out.end(), chunk.begin(), chunk.end());
    out.insert(out.end(),
               {static_cast<std::uint8_t>(crc >> 24), static_cast<std::uint8_t>(crc >> 16),
                static_cast<std::uint8_t>(crc >> 8), static_cast<std::uint8_t>(crc)});
    out.insert(out.end(), bytes.begin() + 33, bytes.end());
    return folder.Write("raw-iccp.png", out);
}

// The garbage reaches libpng in a well-formed chunk, so it is the profile that gets turned down
// and the picture still decodes. The kit's flag and the core's ProfileIgnored must both report it,
// and the core must answer 0 for a picture without a profile and for a null handle.
TEST(ReaderColors, APngProfileLibpngDropsIsReportedAndTheFileStillOpens) {
    CScratchFolder folder;
    const std::string plain =
        WriteFixture(folder, "plain.png", EFormat::kPng, EKind::kRgb, nullptr);
    const std::string broken = WithRawIccp(folder, plain, GarbageProfile());
    const CDecoded before = Decode(plain), after = Decode(broken);
    ASSERT_TRUE(before.pDib && after.pDib);
    EXPECT_TRUE(after.bProfileIgnored);
    EXPECT_TRUE(SamePixels(*before.pDib, *after.pDib));
    // Seen through the core as well, where the engine asks.
    HIMAGE image = rastella::InitImageFile(broken.c_str());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(rastella::ProfileIgnored(image), 1);
    rastella::DeleteImage(image);
    HIMAGE fine = rastella::InitImageFile(plain.c_str());
    EXPECT_EQ(rastella::ProfileIgnored(fine), 0);
    rastella::DeleteImage(fine);
    EXPECT_EQ(rastella::ProfileIgnored(nullptr), 0);
}

// One colour at three alphas shows the order of the steps. Composing on white first and converting
// the blend would give other values for the half-clear pixel, as the conversion is not linear in
// the stored numbers.
TEST(ReaderColors, PngAlphaIsComposedAfterTheColoursAreConverted) {
    CScratchFolder folder;
    const CProfileBytes profile = DisplayP3ProfileBytes();
    const std::string path = folder.Path("alpha.png");
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    png_set_IHDR(png, info, 3, 1, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_iCCP(png, info, "p3", PNG_COMPRESSION_TYPE_BASE, profile.data(),
                 static_cast<png_uint_32>(profile.size()));
    png_write_info(png, info);
    // Three RGBA pixels of the same colour: opaque, about half and fully clear.
    std::uint8_t row[12] = {40, 200, 60, 255, 40, 200, 60, 128, 40, 200, 60, 0};
    png_write_row(png, row);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);

    const CDecoded decoded = Decode(path);
    ASSERT_TRUE(decoded.pDib);
    const CColorPlan plan = PlanFromIccProfile(profile.data(), profile.size(), EColorLayout::kBgr);
    std::uint8_t green[3] = {60, 200, 40}; // B G R
    plan.pConversion->ToBgr(green, green, 1);
    const std::uint8_t* p = decoded.pDib->Row(0);
    // The offsets 3 and 6 take the decoded row as 24-bit BGR. For the half pixel, a converted
    // channel of 200 gives (25600 + 32385 + 127) / 255 = 227; the tolerance of 1 allows for
    // another way of rounding.
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(p[c], green[c]);                                          // opaque
        EXPECT_NEAR(p[3 + c], (green[c] * 128 + 255 * 127 + 127) / 255, 1); // half
        EXPECT_EQ(p[6 + c], 255);                                           // clear: white
    }
}

// --- CMYK with a real press profile ------------------------------------------------------------

const char kFograTiff[] = "modern/icc/cmyk-tiff_fogra39_c0-m100-y100-k0.tif";

// Borrows the press profile embedded in a test picture. It returns an empty profile if the file
// does not open or has no such tag, so the caller must check for that before using it.
CProfileBytes FograProfile() {
    CProfileBytes bytes;
    TIFF* tif = TIFFOpen(TestDataPath(kFograTiff).c_str(), "r");
    std::uint32_t size = 0;
    const std::uint8_t* data = nullptr;
    // The pointer refers to memory that libtiff owns, so the bytes are copied out before
    // TIFFClose.
    if (tif && TIFFGetField(tif, TIFFTAG_ICCPROFILE, &size, &data) && data)
        bytes.assign(data, data + size);
    if (tif)
        TIFFClose(tif);
    return bytes;
}

// The fixtures read here are one flat colour, so one pixel away from the edges speaks for the
// whole picture. A failed decode gives (1, 2, 3), which lies outside the tolerance of each colour
// expected below.
COLORREF CentrePixel(const std::string& path) {
    const CDecoded decoded = Decode(path);
    return decoded.pDib ? PixelOf(*decoded.pDib, kWidth / 2, kHeight / 2) : RGB(1, 2, 3);
}

void ExpectColor(COLORREF c, int r, int g, int b, int tolerance) {
    EXPECT_NEAR(GetRValue(c), r, tolerance);
    EXPECT_NEAR(GetGValue(c), g, tolerance);
    EXPECT_NEAR(GetBValue(c), b, tolerance);
}

// Sends the same ink through TIFF and JPEG, each with and without the profile, so that a wrong ink
// polarity in either reader or a skipped profile shows up as a different colour.
TEST(CmykColors, MagentaAndYellowInkPrintTheRedThePressProfileSays) {
    const CProfileBytes fogra = FograProfile();
    ASSERT_FALSE(fogra.empty());
    CScratchFolder folder;
    int ink[4] = {0, 255, 255, 0};
    const std::string tiff = folder.Path("ink.tif"), plainTiff = folder.Path("plain.tif");
    WriteTiff(tiff, EKind::kRgb, &fogra, ink);
    WriteTiff(plainTiff, EKind::kRgb, nullptr, ink);
    // libjpeg marks CMYK with Adobe's marker, which stores ink inverted (255 = none).
    const auto inverted = [](int, std::uint8_t* row) {
        for (int x = 0; x < kWidth; ++x) {
            // The same ink as above after inversion: C 0 becomes 255, M and Y 255 become 0, K 0
            // becomes 255.
            const std::uint8_t px[4] = {255, 0, 0, 255};
            std::memcpy(row + 4 * x, px, 4);
        }
    };
    const std::string jpeg = folder.Path("ink.jpg"), plainJpeg = folder.Path("plain.jpg");
    WriteJpeg(jpeg, 4, JCS_CMYK, inverted, &fogra);
    WriteJpeg(plainJpeg, 4, JCS_CMYK, inverted, nullptr);
    // What the corpus's reference shows for this ink with this profile.
    ExpectColor(CentrePixel(tiff), 227, 6, 20, 1);
    // JPEG gets one level more tolerance than TIFF, here and without a profile, because its coding
    // is lossy.
    ExpectColor(CentrePixel(jpeg), 227, 6, 20, 2);
    // Without a profile the plain conversion stays: pure red.
    ExpectColor(CentrePixel(plainTiff), 255, 0, 0, 0);
    ExpectColor(CentrePixel(plainJpeg), 255, 0, 0, 1);
}

// --- Drawing at a reduced size -----------------------------------------------------------------

// The picture drawn into a width x height canvas of the given depth.
std::unique_ptr<CTestCanvas> DrawScaled(const std::string& path, int width, int height, int bits) {
    HIMAGE image = ImgOpenSolo(path.c_str(), nullptr);
    EXPECT_NE(image, nullptr) << path;
    // The canvas keeps what was drawn, so the image can be closed before the canvas is handed
    // back.
    auto canvas = std::make_unique<CTestCanvas>(width, height, bits);
    const RECT whole{0, 0, width, height};
    EXPECT_EQ(ImgDrawImage(image, canvas->Dc(), &whole, nullptr), 1);
    ImgClose(image);
    return canvas;
}

// A small drawing is served by a reduced decode whose colours are converted after shrinking:
// it must show what the same drawing of the picture without a profile shows once converted.
TEST(ReducedDrawing, ShowsTheColoursTheProfileGives) {
    const CProfileBytes profile = DisplayP3ProfileBytes();
    const CColorPlan plan = PlanFromIccProfile(profile.data(), profile.size(), EColorLayout::kBgr);
    ASSERT_TRUE(plan.pConversion);
    for (EKind kind : {EKind::kRgb, EKind::kRgbTurned}) {
        for (int bits : {24, 32}) {
            CScratchFolder folder;
            const std::string plain =
                WriteFixture(folder, "plain.jpg", EFormat::kJpeg, kind, nullptr);
            const std::string tagged =
                WriteFixture(folder, "tagged.jpg", EFormat::kJpeg, kind, &profile);
            // Each side shrinks to a quarter. The turned picture is shown as 16 x 32, so its
            // canvas is 4 x 8 where the upright one is 8 x 4; taking the stored sides would
            // stretch it.
            const int width = kind == EKind::kRgbTurned ? kHeight / 4 : kWidth / 4;
            const int height = kind == EKind::kRgbTurned ? kWidth / 4 : kHeight / 4;
            auto expected = DrawScaled(plain, width, height, bits);
            auto drawn = DrawScaled(tagged, width, height, bits);
            // The plain drawing is converted after it has been shrunk, the same order as in the
            // reduced decode. bits / 8 gives the pixel step, 3 or 4 bytes.
            for (int y = 0; y < height; ++y)
                ConvertBgrPixels(*plan.pConversion, expected->Surface().Row(y),
                                 static_cast<std::size_t>(width), bits / 8);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    const COLORREF want = expected->Pixel(x, y);
                    ExpectColor(drawn->Pixel(x, y), GetRValue(want), GetGValue(want),
                                GetBValue(want), 2);
                }
        }
    }
}

// --- Real files against their reference decodes -----------------------------------------------

struct CRealCase {
    // Both paths are relative to the test data folder and go through TestDataPath.
    const char* pszFile;
    const char* pszReference;
};

class RealFileColors : public testing::TestWithParam<CRealCase> {};

// Checks the whole picture by two measures, since each can miss something: the mean colour
// difference can hide a small patch that is far off, while PSNR squares the errors and so weighs
// large ones more.
TEST_P(RealFileColors, MatchTheReferenceWithinTwoDeltaE) {
    const CRealCase& c = GetParam();
    const CDecoded decoded = Decode(TestDataPath(c.pszFile));
    ASSERT_TRUE(decoded.pDib);
    EXPECT_FALSE(decoded.bProfileIgnored);
    const std::optional<CRgbPicture> reference = ReadReferencePng(TestDataPath(c.pszReference));
    ASSERT_TRUE(reference);
    const CRgbPicture ours = RgbOf(*decoded.pDib);
    // The sizes must match before the pixels are compared, because MeanDeltaE2000 gets a single
    // pixel count, taken from our picture, for both buffers.
    ASSERT_EQ(ours.nWidth, reference->nWidth);
    ASSERT_EQ(ours.nHeight, reference->nHeight);
    const double deltaE = MeanDeltaE2000(ours.arrPixels.data(), reference->arrPixels.data(),
                                         ours.arrPixels.size() / 3);
    EXPECT_LE(deltaE, 2.0) << c.pszFile;
    EXPECT_GE(PsnrOf(ours, *reference), 35.0) << c.pszFile;
}

INSTANTIATE_TEST_SUITE_P(
    Kit, RealFileColors,
    testing::Values(CRealCase{"modern/icc/display-p3-v4_iphone_gainmap.jpg",
                              "modern/ref/display-p3-v4_iphone_gainmap.jpg.ref.png"},
                    CRealCase{"modern/icc/grey_gray-gamma-2.2_concert.jpg",
                              "modern/ref/grey_gray-gamma-2.2_concert.jpg.ref.png"},
                    CRealCase{kFograTiff,
                              "modern/ref/cmyk-tiff_fogra39_c0-m100-y100-k0.tif.ref.png"}));

// A single spot held to the exact value, where the averaged test above would let a shift of a
// level or two pass.
TEST(RealFileColors, ThePressProfileTiffIsTheReferenceRed) {
    const CDecoded decoded = Decode(TestDataPath(kFograTiff));
    ASSERT_TRUE(decoded.pDib);
    ExpectColor(PixelOf(*decoded.pDib, 500, 500), 227, 6, 20, 0);
}
} // namespace
