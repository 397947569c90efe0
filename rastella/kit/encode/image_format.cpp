// SPDX-License-Identifier: GPL-3.0-or-later
#include "rastella/kit/encode/image_format.h"

#include <array>
#include <strings.h>

namespace {

// Maps a file name to an image format by looking its extension up in a fixed table, where several
// spellings can lead to one format. Only the part after the last dot of the last path component
// counts.
struct CExtensionEntry {
    std::string_view strExtension;
    EImageFormat eFormat;
};

constexpr std::array<CExtensionEntry, 11> g_arrExtensions{{
    {"jpg", EImageFormat::Jpeg},
    {"jpeg", EImageFormat::Jpeg},
    {"jpe", EImageFormat::Jpeg},
    {"jfif", EImageFormat::Jpeg},
    {"png", EImageFormat::Png},
    {"tif", EImageFormat::Tiff},
    {"tiff", EImageFormat::Tiff},
    {"gif", EImageFormat::Gif},
    {"bmp", EImageFormat::Bmp},
    {"dib", EImageFormat::Bmp},
    {"webp", EImageFormat::Webp},
}};

} // namespace

EImageFormat ImageFormatFromPath(std::string_view path) {
    // Cutting the directories off first keeps a dot in a folder name from counting: "a.png/photo"
    // gives None.
    const auto slash = path.find_last_of('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const auto dot = name.find_last_of('.');
    if (dot == std::string_view::npos)
        return EImageFormat::None;
    const std::string_view extension = name.substr(dot + 1);
    for (const auto& entry : g_arrExtensions) {
        // Equal sizes are required first, so "jpgx" does not pass as "jpg" and an empty extension
        // matches nothing.
        if (extension.size() == entry.strExtension.size() &&
            strncasecmp(extension.data(), entry.strExtension.data(), extension.size()) == 0)
            return entry.eFormat;
    }
    return EImageFormat::None;
}

const char* WritableExtensions() {
    return "bmp;gif;jpg;png;tif";
}
