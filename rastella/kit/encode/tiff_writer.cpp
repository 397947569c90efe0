// SPDX-License-Identifier: GPL-3.0-or-later
#include "rastella/kit/encode/dib_rows.h"
#include "rastella/kit/encode/format_writers.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <vector>

#include <tiffio.h>
#include <unistd.h>

namespace {

// Writes a picture as one TIFF image through libtiff, over a file descriptor that stays the
// caller's. WriteTiff picks a layout from the options and the picture, opens libtiff on a set of
// callbacks, has SetFields set the tags and WriteRows send the pixels, then writes the directory.
// The layout settles the rest: sample count, photometric, which compressions are allowed and
// whether rows go out as stored or converted. Tags must come before pixels, because libtiff plans
// its strips from them. A failed step ends in false, and TiffPtr closes the handle on the way out.
struct CTiffCloser {
    void operator()(TIFF* tif) const { TIFFClose(tif); }
};
using TiffPtr = std::unique_ptr<TIFF, CTiffCloser>;
struct COpenOptionsDeleter {
    void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};

// Bilevel and Palette send the DIB's packed pixels as they are; Rgb and Cmyk are built from 24-bit
// rows at 8 bits a sample.
enum class ELayout { Bilevel, Palette, Rgb, Cmyk };

struct CCompressionName {
    const char* szName;
    uint16_t nScheme;
};

constexpr std::array<CCompressionName, 5> g_arrCompressions{{
    {"LZW", COMPRESSION_LZW},
    {"PACKBITS", COMPRESSION_PACKBITS},
    {"MODCCITT", COMPRESSION_CCITTRLE},
    {"GROUP3", COMPRESSION_CCITTFAX3},
    {"GROUP4", COMPRESSION_CCITTFAX4},
}};

// The file is reached through the caller's descriptor, which libtiff must not close.
int Fd(thandle_t handle) {
    // The handle is the address of WriteTiff's local descriptor, so that variable must live as
    // long as the TIFF does.
    return *static_cast<int*>(handle);
}

tmsize_t ReadProc(thandle_t handle, void* buffer, tmsize_t size) {
    ssize_t got;
    // A read broken off by a signal is retried; a short count, 0 at the end or -1 goes back to
    // libtiff as it is.
    do
        got = read(Fd(handle), buffer, static_cast<std::size_t>(size));
    while (got < 0 && errno == EINTR);
    return got;
}

tmsize_t WriteProc(thandle_t handle, void* buffer, tmsize_t size) {
    const auto* bytes = static_cast<const char*>(buffer);
    tmsize_t done = 0;
    // write may take less than it was given, so the rest is sent again from where it stopped.
    while (done < size) {
        const ssize_t put = write(Fd(handle), bytes + done, static_cast<std::size_t>(size - done));
        if (put < 0 && errno == EINTR)
            continue;
        // A write of 0 bytes counts as a failure too; retrying it could loop for ever.
        if (put <= 0)
            return -1;
        done += put;
    }
    return done;
}

toff_t SeekProc(thandle_t handle, toff_t offset, int whence) {
    // A failed lseek gives -1, which the cast turns into the all-ones offset that libtiff takes as
    // an error.
    return static_cast<toff_t>(lseek(Fd(handle), static_cast<off_t>(offset), whence));
}

int CloseProc(thandle_t) {
    return 0;
}

toff_t SizeProc(thandle_t handle) {
    const off_t here = lseek(Fd(handle), 0, SEEK_CUR);
    const off_t end = lseek(Fd(handle), 0, SEEK_END);
    // Measuring the size moved the descriptor to the end; libtiff's next read or write relies on
    // the old position.
    lseek(Fd(handle), here, SEEK_SET);
    return static_cast<toff_t>(end);
}

int NoMapProc(thandle_t, void**, toff_t*) {
    // 0 says the file cannot be mapped, so libtiff falls back on ReadProc and SeekProc.
    return 0;
}
void NoUnmapProc(thandle_t, void*, toff_t) {}

// Messages stay inside: a failure shows as the writer's false result.
int QuietHandler(TIFF*, void*, const char*, const char*, va_list) {
    // Nonzero marks the message as handled, which keeps libtiff from passing it on to its
    // process-wide handler.
    return 1;
}

// A one-bit picture whose palette is black and white (in either order) is a true bilevel
// picture; only that can go through the fax compressions without losing colour.
bool IsBlackAndWhite(const CDibSection& image, bool& whiteIsZero) {
    if (image.BitsPerPixel() != 1 || image.palette.empty() || image.palette.size() > 2)
        return false;
    // 0 for pure black, 1 for pure white, -1 for anything else; a near-black such as 1,0,0 is
    // already a colour.
    auto level = [](const RGBQUAD& c) -> int {
        if (c.rgbRed == 0 && c.rgbGreen == 0 && c.rgbBlue == 0)
            return 0;
        if (c.rgbRed == 255 && c.rgbGreen == 255 && c.rgbBlue == 255)
            return 1;
        return -1;
    };
    const int first = level(image.palette[0]);
    // A one-entry palette is taken to have the opposite level as its second. If the first is
    // neither black nor white, the test below refuses it whatever the second is.
    const int second = image.palette.size() == 2 ? level(image.palette[1]) : 1 - first;
    if (first < 0 || second != 1 - first)
        return false;
    // Index 0 being white is recorded rather than corrected: the photometric tag carries it and
    // the bits stay untouched.
    whiteIsZero = first == 1;
    return true;
}

uint16_t ChooseCompression(const COptionBlock& options, ELayout layout) {
    // COMPRESS = OFF switches compression off whatever scheme is named.
    if (!options.IsOn("COMPRESS", true))
        return COMPRESSION_NONE;
    // LZW stands when the option names none of the schemes in the table.
    uint16_t scheme = COMPRESSION_LZW;
    for (const auto& entry : g_arrCompressions) {
        if (options.Is("TIFF_COMPRESS", entry.szName))
            scheme = entry.nScheme;
    }
    const bool fax = scheme == COMPRESSION_CCITTRLE || scheme == COMPRESSION_CCITTFAX3 ||
                     scheme == COMPRESSION_CCITTFAX4;
    // The fax schemes code one-bit samples, so GROUP4 asked for an 8-bit picture becomes LZW
    // instead of failing.
    return fax && layout != ELayout::Bilevel ? COMPRESSION_LZW : scheme;
}

void ToCmyk(const std::uint8_t* bgr, std::uint8_t* cmyk, int width) {
    for (int x = 0; x < width; ++x, bgr += 3, cmyk += 4) {
        const int r = bgr[2], g = bgr[1], b = bgr[0];
        const int brightest = std::max({r, g, b});
        // Pure black has no hue to scale and would divide by zero below, so it becomes black ink
        // alone.
        if (brightest == 0) {
            cmyk[0] = cmyk[1] = cmyk[2] = 0;
            cmyk[3] = 255;
            continue;
        }
        // Black takes up the darkness common to all three channels, and each ink is the channel's
        // shortfall from the brightest, scaled to 255 and rounded. For r, g, b = 200, 100, 50 the
        // brightest is 200: cyan 0, magenta (100 * 255 + 100) / 200 = 128, yellow 191, black 55.
        auto ink = [brightest](int v) {
            return static_cast<std::uint8_t>(((brightest - v) * 255 + brightest / 2) / brightest);
        };
        cmyk[0] = ink(r);
        cmyk[1] = ink(g);
        cmyk[2] = ink(b);
        cmyk[3] = static_cast<std::uint8_t>(255 - brightest);
    }
}

bool SetFields(TIFF* tif, const CDibSection& image, const COptionBlock& options, ELayout layout,
               bool whiteIsZero) {
    const int bits = image.BitsPerPixel();
    uint16_t samples = 1, bitsPerSample = static_cast<uint16_t>(bits), photometric = 0;
    switch (layout) {
    case ELayout::Bilevel:
        photometric = whiteIsZero ? PHOTOMETRIC_MINISWHITE : PHOTOMETRIC_MINISBLACK;
        break;
    case ELayout::Palette:
        photometric = PHOTOMETRIC_PALETTE;
        break;
    case ELayout::Rgb:
        samples = 3;
        bitsPerSample = 8;
        photometric = PHOTOMETRIC_RGB;
        break;
    case ELayout::Cmyk:
        samples = 4;
        bitsPerSample = 8;
        photometric = PHOTOMETRIC_SEPARATED;
        break;
    }
    const uint16_t compression = ChooseCompression(options, layout);
    // The chain stops at the first tag refused. Compression has to be set before the predictor
    // below, as libtiff knows that tag only once the LZW codec is in place.
    bool ok = TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(image.Width())) &&
              TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(image.Height())) &&
              TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, samples) &&
              TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, bitsPerSample) &&
              TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, photometric) &&
              TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) &&
              TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT) &&
              TIFFSetField(tif, TIFFTAG_COMPRESSION, compression);
    if (layout == ELayout::Cmyk)
        ok = ok && TIFFSetField(tif, TIFFTAG_INKSET, INKSET_CMYK);
    // Differences between neighbouring samples help LZW on continuous tones; between palette
    // indices they mean nothing. libtiff may do the differencing in the row it is handed, which
    // for these two layouts is WriteRows' own buffer and not the picture.
    if (compression == COMPRESSION_LZW && bitsPerSample == 8 && layout != ELayout::Palette)
        ok = ok && TIFFSetField(tif, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
    // Reversed bit order only means something for one-bit samples; on wider samples it would
    // scramble every byte for the many readers that ignore the fill order.
    if (layout == ELayout::Bilevel) {
        const int fillOrder = options.Number("TIFF_FILLORDER", FILLORDER_MSB2LSB);
        ok = ok &&
             TIFFSetField(tif, TIFFTAG_FILLORDER,
                          fillOrder == FILLORDER_LSB2MSB ? FILLORDER_LSB2MSB : FILLORDER_MSB2LSB);
    }
    if (layout == ELayout::Palette) {
        // libtiff reads 2 to the power of bits per sample values from each array, so the table has
        // full length even when the picture's palette is shorter: 16 entries for 4 bits.
        const std::size_t entries = std::size_t{1} << bits;
        std::vector<uint16_t> red(entries), green(entries), blue(entries);
        for (std::size_t i = 0; i < entries; ++i) {
            const RGBQUAD c = PaletteColor(image, static_cast<int>(i));
            // TIFF colour maps are 16 bits a channel; 257 spreads a byte over the full range, 255
            // * 257 = 65535.
            red[i] = static_cast<uint16_t>(c.rgbRed * 257);
            green[i] = static_cast<uint16_t>(c.rgbGreen * 257);
            blue[i] = static_cast<uint16_t>(c.rgbBlue * 257);
        }
        ok = ok && TIFFSetField(tif, TIFFTAG_COLORMAP, red.data(), green.data(), blue.data());
    }
    // DIBs store pixels per metre and an inch is 0.0254 m: 3780 gives 96.012 dpi. Zero or negative
    // means unknown and becomes 72.
    const double dpiX = image.bmih.biXPelsPerMeter > 0 ? image.bmih.biXPelsPerMeter * 0.0254 : 72;
    const double dpiY = image.bmih.biYPelsPerMeter > 0 ? image.bmih.biYPelsPerMeter * 0.0254 : 72;
    ok = ok && TIFFSetField(tif, TIFFTAG_XRESOLUTION, dpiX) &&
         TIFFSetField(tif, TIFFTAG_YRESOLUTION, dpiY) &&
         TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    const std::pair<const char*, uint32_t> textTags[] = {{"TIFF_ARTIST", TIFFTAG_ARTIST},
                                                         {"TIFF_COPYRIGHT", TIFFTAG_COPYRIGHT}};
    for (const auto& [key, tag] : textTags) {
        const std::string text = options.Text(key);
        // An empty option leaves its tag out of the file.
        if (!text.empty())
            ok = ok && TIFFSetField(tif, tag, text.c_str());
    }
    // Comes last because the default strip size is worked out from the width, sample layout and
    // compression set above.
    return ok && TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, 0));
}

bool WriteRows(TIFF* tif, const CDibSection& image, ELayout layout) {
    const auto width = static_cast<std::size_t>(image.Width());
    std::vector<std::uint8_t> bgr(layout == ELayout::Rgb || layout == ELayout::Cmyk ? width * 3
                                                                                    : 0);
    std::vector<std::uint8_t> converted(layout == ELayout::Cmyk ? width * 4 : width * 3);
    for (int y = 0; y < image.Height(); ++y) {
        // The cast is there because libtiff takes a non-const buffer. Bilevel and palette rows go
        // out straight from the DIB: both formats put the leftmost pixel in the high bits, and
        // libtiff takes just the bytes the width needs, leaving the DIB's row padding behind.
        void* row = const_cast<std::uint8_t*>(image.Row(y));
        if (layout == ELayout::Rgb) {
            ReadRowBgr(image, y, bgr.data());
            // DIB pixels are blue first, TIFF's RGB is red first.
            for (std::size_t x = 0; x < width; ++x) {
                converted[x * 3] = bgr[x * 3 + 2];
                converted[x * 3 + 1] = bgr[x * 3 + 1];
                converted[x * 3 + 2] = bgr[x * 3];
            }
            row = converted.data();
        } else if (layout == ELayout::Cmyk) {
            ReadRowBgr(image, y, bgr.data());
            ToCmyk(bgr.data(), converted.data(), image.Width());
            row = converted.data();
        }
        // Rows go in ascending order, as a compressed strip cannot be written out of sequence.
        if (TIFFWriteScanline(tif, row, static_cast<uint32_t>(y), 0) < 0)
            return false;
    }
    return true;
}

} // namespace

bool WriteTiff(int fd, const CDibSection& image, const COptionBlock& options, bool append) {
    ELayout layout = ELayout::Rgb;
    bool whiteIsZero = false;
    // An explicit CMYK request comes before the look at the palette, so even a black and white
    // picture is then written with four samples.
    if (options.Is("TIFF_COLORMODEL", "CMYK"))
        layout = ELayout::Cmyk;
    else if (IsBlackAndWhite(image, whiteIsZero))
        layout = ELayout::Bilevel;
    else if (image.BitsPerPixel() <= 8)
        layout = ELayout::Palette;

    std::unique_ptr<TIFFOpenOptions, COpenOptionsDeleter> openOptions(TIFFOpenOptionsAlloc());
    if (!openOptions)
        return false;
    TIFFOpenOptionsSetErrorHandlerExtR(openOptions.get(), QuietHandler, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(openOptions.get(), QuietHandler, nullptr);
    // Declared before tif so that it is destroyed after it: closing the TIFF may still write
    // through its address.
    int descriptor = fd;
    // "a" adds a further image to a TIFF already in the file, for which libtiff reads the existing
    // directories; the descriptor must then be readable as well.
    TiffPtr tif(TIFFClientOpenExt("image", append ? "a" : "w", &descriptor, ReadProc, WriteProc,
                                  SeekProc, CloseProc, SizeProc, NoMapProc, NoUnmapProc,
                                  openOptions.get()));
    // The directory is written here, not left to TIFFClose, because TIFFClose returns nothing and
    // a failure there would go unseen.
    if (!tif || !SetFields(tif.get(), image, options, layout, whiteIsZero) ||
        !WriteRows(tif.get(), image, layout) || !TIFFWriteDirectory(tif.get()))
        return false;
    return true;
}
