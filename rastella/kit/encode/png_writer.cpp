// SPDX-License-Identifier: GPL-3.0-or-later
#include "rastella/kit/encode/dib_rows.h"
#include "rastella/kit/encode/fd_stream.h"
#include "rastella/kit/encode/format_writers.h"

#include <algorithm>
#include <array>
#include <csetjmp>

#include <png.h>

namespace {

// Encodes a picture as a PNG through libpng, with a palette up to 8 bits per pixel and as 8-bit
// RGB above that. WritePng gathers the palette, opens the stream and turns the option words into
// numbers before it calls Encode, so whatever needs a destructor stays outside the reach of
// longjmp. This value marks an option left to libpng; it has to differ from 0, which is a real
// compression level.
constexpr int kLibraryDefault = -1;

struct CNamedValue {
    const char* szName;
    int nValue;
};

constexpr std::array<CNamedValue, 5> g_arrFilters{{
    {"NONE", PNG_FILTER_NONE},
    {"SUB", PNG_FILTER_SUB},
    {"UP", PNG_FILTER_UP},
    {"AVERAGE", PNG_FILTER_AVG},
    {"PAETH", PNG_FILTER_PAETH},
}};

// These are zlib levels: 0 stores the data uncompressed and 9 tries hardest.
constexpr std::array<CNamedValue, 3> g_arrLevels{{
    {"NONE", 0},
    {"AVERAGE", 6},
    {"MAXIMUM", 9},
}};

// The value for the option's word; a missing or unknown word leaves libpng's own choice.
template <std::size_t N>
int Lookup(const COptionBlock& options, const char* key, const std::array<CNamedValue, N>& table) {
    for (const auto& entry : table) {
        if (options.Is(key, entry.szName))
            return entry.nValue;
    }
    return kLibraryDefault;
}

// libpng does not expect its error handler to return, so this jumps back to the setjmp in Encode.
[[noreturn]] void LeaveOnPngError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}
void IgnorePngWarning(png_structp, png_const_charp) {}

// Palette entries the file needs: the whole palette, and never fewer than the largest index used.
int PaletteEntriesNeeded(const CDibSection& image) {
    int largest = 0;
    for (int y = 0; y < image.Height(); ++y) {
        const std::uint8_t* row = image.Row(y);
        for (int x = 0; x < image.Width(); ++x)
            largest = std::max(largest, PaletteIndexAt(row, x, image.BitsPerPixel()));
    }
    const int entries = std::max(static_cast<int>(image.palette.size()), largest + 1);
    // PNG allows no more entries than the depth can address: a 4-bit picture with a palette of 20
    // gets 16.
    return std::min(entries, 1 << image.BitsPerPixel());
}

// libpng reports errors by longjmp: nothing with a destructor lives past setjmp here.
bool Encode(std::FILE* stream, const CDibSection& image, int filter, int level,
            const png_color* palette, int paletteEntries) {
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, LeaveOnPngError, IgnorePngWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    // The null test comes first, so setjmp runs only once both structs exist. Neither pointer
    // changes between setjmp and the last row, so both still hold their values after a jump.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, stream);
    const int bits = image.BitsPerPixel();
    if (bits <= 8) {
        png_set_IHDR(png, info, static_cast<png_uint_32>(image.Width()),
                     static_cast<png_uint_32>(image.Height()), bits, PNG_COLOR_TYPE_PALETTE,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
        png_set_PLTE(png, info, palette, paletteEntries);
    } else {
        png_set_IHDR(png, info, static_cast<png_uint_32>(image.Width()),
                     static_cast<png_uint_32>(image.Height()), 8, PNG_COLOR_TYPE_RGB,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    }
    // A resolution is written only when both axes have one; DIB and pHYs both count pixels per
    // metre, so no conversion is needed.
    if (image.bmih.biXPelsPerMeter > 0 && image.bmih.biYPelsPerMeter > 0)
        png_set_pHYs(png, info, static_cast<png_uint_32>(image.bmih.biXPelsPerMeter),
                     static_cast<png_uint_32>(image.bmih.biYPelsPerMeter), PNG_RESOLUTION_METER);
    if (filter != kLibraryDefault)
        png_set_filter(png, PNG_FILTER_TYPE_BASE, filter);
    if (level != kLibraryDefault)
        png_set_compression_level(png, level);
    png_write_info(png, info);
    // These transformations describe the rows in memory, not the file, and are set after the
    // header has gone out as plain RGB.
    if (bits >= 24)
        png_set_bgr(png);
    if (bits == 32)
        png_set_filler(png, 0, PNG_FILLER_AFTER); // drops the unused fourth byte
    // Palette rows need no unpacking, since DIB and PNG both put the leftmost pixel in the highest
    // bits of a byte.
    for (int y = 0; y < image.Height(); ++y)
        png_write_row(png, image.Row(y));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

bool WritePng(int fd, const CDibSection& image, const COptionBlock& options) {
    std::array<png_color, 256> palette{};
    int entries = 0;
    if (image.BitsPerPixel() <= 8) {
        entries = PaletteEntriesNeeded(image);
        for (int i = 0; i < entries; ++i) {
            const RGBQUAD c = PaletteColor(image, i);
            palette[static_cast<std::size_t>(i)] = png_color{c.rgbRed, c.rgbGreen, c.rgbBlue};
        }
    }
    FilePtr stream = OpenWriteStream(fd);
    if (!stream)
        return false;
    // On failure Encode has already freed the libpng structs, and the stream is closed by its
    // owner here.
    if (!Encode(stream.get(), image, Lookup(options, "PNG_FILTER", g_arrFilters),
                Lookup(options, "PNG_COMPRESS", g_arrLevels), palette.data(), entries))
        return false;
    return CloseWriteStream(std::move(stream));
}
