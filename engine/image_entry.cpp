// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/image_entry.h"

#include "platform/fs_paths.h"

std::string_view ImageFileName(std::string_view key) {
    return FileNamePart(key);
}

std::string_view ImageBaseName(std::string_view key) {
    std::string_view name = ImageFileName(key);
    std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string_view() : name.substr(0, dot);
}

std::string ThumbnailName(std::string_view key) {
    return "thn_" + std::string(ImageBaseName(key)) + ".jpg";
}

std::string PictureName(std::string_view key, int jpegQuality) {
    return std::string(ImageBaseName(key)) + (jpegQuality > 0 ? ".jpg" : ".gif");
}
