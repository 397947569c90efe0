// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/image_entry.h"

#include "platform/fs_paths.h"

#include <map>
#include <set>

namespace {

constexpr std::string_view kThumbnailPrefix = "thn_";
constexpr std::string_view kThumbnailExtension = ".jpg";

std::string_view PictureExtension(int jpegQuality) {
    return jpegQuality > 0 ? ".jpg" : ".gif";
}

} // namespace

std::string_view ImageFileName(std::string_view key) {
    return FileNamePart(key);
}

std::string_view ImageBaseName(std::string_view key) {
    std::string_view name = ImageFileName(key);
    std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string_view() : name.substr(0, dot);
}

std::string ThumbnailName(std::string_view key) {
    return std::string(kThumbnailPrefix) + std::string(ImageBaseName(key)) +
           std::string(kThumbnailExtension);
}

std::string PictureName(std::string_view key, int jpegQuality) {
    return std::string(ImageBaseName(key)) + std::string(PictureExtension(jpegQuality));
}

void AssignOutputNames(std::vector<IMAGEENTRY>& images, int jpegQuality) {
    const std::string_view extension = PictureExtension(jpegQuality);
    std::set<std::string, std::less<>> taken;
    // The next number to try per base, so that many sources of one base stay linear.
    std::map<std::string, int, std::less<>> nextNumber;
    for (IMAGEENTRY& entry : images) {
        const std::string base(ImageBaseName(entry.m_strKey));
        std::string stem = base;
        int& number = nextNumber[base];
        for (;;) {
            entry.m_strPictureName = stem + std::string(extension);
            entry.m_strThumbnailName =
                std::string(kThumbnailPrefix) + stem + std::string(kThumbnailExtension);
            if (!taken.contains(entry.m_strPictureName) &&
                !taken.contains(entry.m_strThumbnailName))
                break;
            stem = base + "[" + std::to_string(++number) + "]";
        }
        taken.insert(entry.m_strPictureName);
        taken.insert(entry.m_strThumbnailName);
    }
}

std::string EntryPictureName(const IMAGEENTRY& entry, int jpegQuality) {
    return entry.m_strThumbnailName.empty() ? PictureName(entry.m_strKey, jpegQuality)
                                            : entry.m_strPictureName;
}

std::string EntryThumbnailName(const IMAGEENTRY& entry) {
    return entry.m_strThumbnailName.empty() ? ThumbnailName(entry.m_strKey)
                                            : entry.m_strThumbnailName;
}
