// SPDX-License-Identifier: GPL-3.0-or-later
#include "rastella/core/save_options.h"

#include <array>

namespace {

// Turns a set of option values into the "KEY = VALUE" text for the kit's writer, with the format
// chosen from the file name. BuildSaveOptionText finds the extension and calls the matching
// builder, which writes numbers, switches and free text through the small helpers. An option's
// number is its position in these tables, so reordering the names changes what callers' values
// mean.
constexpr std::array<const char*, 5> g_arrPngFilterNames{"NONE", "SUB", "UP", "AVERAGE", "PAETH"};
constexpr std::array<const char*, 3> g_arrPngCompressNames{"NONE", "AVERAGE", "MAXIMUM"};
constexpr std::array<const char*, 5> g_arrTiffCompressNames{"LZW", "PACKBITS", "MODCCITT", "GROUP3",
                                                            "GROUP4"};

template <std::size_t N>
const char* NameOf(const std::array<const char*, N>& names, int value, const char* other) {
    // The range follows the table's length: among the three PNG compression names, 2 gives
    // MAXIMUM, while 3 or -1 gives the caller's fallback.
    return value >= 0 && static_cast<std::size_t>(value) < N
               ? names[static_cast<std::size_t>(value)]
               : other;
}

const char* OnOff(bool on) {
    return on ? "ON" : "OFF";
}

std::string SingleLine(std::string_view value) {
    std::string line(value);
    for (char& c : line) {
        if (c == '\r' || c == '\n')
            c = ' ';
    }
    return line;
}

// A match anywhere counts, so ".tiff" is found as ".tif" and "a.jpg.bak" as ".jpg", but the mixed
// spelling ".Jpg" is not found.
bool Contains(std::string_view part, std::string_view lower, std::string_view upper) {
    return part.find(lower) != std::string_view::npos || part.find(upper) != std::string_view::npos;
}

std::string JpegText(const CSaveOptions& o) {
    return "LOSSY_QUALITY = " + std::to_string(o.m_nQuality) +
           "\rOVERWRITE = ON\rCOMPRESS = " + OnOff(o.m_bCompress) + "\r";
}

std::string PngText(const CSaveOptions& o) {
    return std::string("OVERWRITE = ON\rPNG_FILTER = ") +
           NameOf(g_arrPngFilterNames, o.m_nPngFilter, "NONE") +
           "\rPNG_COMPRESS = " + NameOf(g_arrPngCompressNames, o.m_nPngCompress, "AVERAGE") + "\r";
}

std::string TiffText(const CSaveOptions& o) {
    // The explicit std::string starts the chain, since a literal cannot be added to the plain
    // pointer OnOff returns.
    return std::string("\rOVERWRITE = ON\rAPPEND = ") + OnOff(o.m_bAppend) +
           "\rCOMPRESS = " + OnOff(o.m_bCompress) +
           "\rTIFF_COLORMODEL = " + (o.m_nTiffColorModel == 0 ? "RGB" : "CMYK") +
           "\rTIFF_COMPRESS = " + NameOf(g_arrTiffCompressNames, o.m_nTiffCompress, "PACKBITS") +
           "\rTIFF_FILLORDER = " + std::to_string(o.m_nTiffFillOrder) +
           "\rTIFF_ARTIST = " + SingleLine(o.m_strArtist) +
           "\rTIFF_COPYRIGHT = " + SingleLine(o.m_strCopyright) + "\r";
}

std::string WebpText(const CSaveOptions& o) {
    return "LOSSY_QUALITY = " + std::to_string(o.m_nQuality) + "\rOVERWRITE = ON\r";
}

std::string GifText(const CSaveOptions& o) {
    std::string text = std::string("\rOVERWRITE = ON\rAPPEND = ") + OnOff(o.m_bAppend) +
                       "\rCOMPRESS = " + OnOff(o.m_bCompress) + "\r";
    // When interlacing is off the key is left out altogether, not written as OFF.
    if (o.m_bGifInterlace)
        text += "GIF_INTERLACE = ON\r";
    return text;
}

} // namespace

std::string BuildSaveOptionText(std::string_view path, const CSaveOptions& options) {
    // Only the last part counts: "/shots.png/a.gif" is searched as "/a.gif", so the folder's name
    // has no say.
    const auto separator = path.find_last_of("/\\");
    const std::string_view part =
        separator == std::string_view::npos ? std::string_view{} : path.substr(separator);
    std::string text;
    // These are separate tests, not an else chain: "/a.gif.png" first gets the PNG text, which the
    // GIF test then replaces.
    if (Contains(part, ".jpg", ".JPG"))
        text = JpegText(options);
    if (Contains(part, ".png", ".PNG"))
        text = PngText(options);
    if (Contains(part, ".tif", ".TIF"))
        text = TiffText(options);
    if (Contains(part, ".gif", ".GIF"))
        text = GifText(options);
    // Each builder returns some text, so an empty one means that no earlier format matched.
    if (text.empty() && Contains(part, ".webp", ".WEBP"))
        text = WebpText(options);
    return text;
}
