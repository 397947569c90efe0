// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/image_entry.h"

#include "platform/files/fs_paths.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>

namespace {

constexpr std::string_view kThumbnailPrefix = "thn_";
constexpr std::string_view kThumbnailExtension = ".jpg";
constexpr std::string_view kThumbDoubleSuffix = "_2x";
constexpr std::string_view kScreenCopySuffix = "_screen";
constexpr std::string_view kWebpExtension = ".webp";

// Longest base kept whole: "thn_" + base + "[k]" + "_screen.webp" then stays well within the
// 255 bytes a file name may have on Linux file systems.
constexpr std::size_t kMaxBaseBytes = 200;

// A base every file system and server can carry: control characters (a line break ends an FTP
// command) become "_", and a base beyond kMaxBaseBytes is cut at a character boundary.
std::string CarriableBase(std::string_view key) {
    std::string base(ImageBaseName(key));
    for (char& c : base)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = '_';
    if (base.size() > kMaxBaseBytes) {
        std::size_t cut = kMaxBaseBytes;
        while (cut > 0 && (static_cast<unsigned char>(base[cut]) & 0xC0) == 0x80)
            --cut;
        base.resize(cut);
    }
    return base;
}

std::string_view PictureExtension(int jpegQuality) {
    return jpegQuality > 0 ? ".jpg" : ".gif";
}

std::string ExtraName(std::string_view stem, std::string_view suffix, std::string_view extension) {
    return std::string(kThumbnailPrefix) + std::string(stem) + std::string(suffix) +
           std::string(extension);
}

std::array<const std::string*, 7> NamesOf(const IMAGEENTRY& entry) {
    return {&entry.m_strPictureName,    &entry.m_strThumbnailName,  &entry.m_strThumbDoubleName,
            &entry.m_strScreenCopyName, &entry.m_strWebpScreenName, &entry.m_strWebpThumbName,
            &entry.m_strWebpDoubleName};
}

std::string NameIf(bool asked, std::string_view stem, std::string_view suffix,
                   std::string_view extension) {
    return asked ? ExtraName(stem, suffix, extension) : std::string();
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

std::string ThumbDoubleName(std::string_view key) {
    return ExtraName(ImageBaseName(key), kThumbDoubleSuffix, kThumbnailExtension);
}

std::string ScreenCopyName(std::string_view key, int jpegQuality) {
    return ExtraName(ImageBaseName(key), kScreenCopySuffix, PictureExtension(jpegQuality));
}

std::string WebpScreenName(std::string_view key) {
    return ExtraName(ImageBaseName(key), kScreenCopySuffix, kWebpExtension);
}

std::string WebpThumbName(std::string_view key) {
    return ExtraName(ImageBaseName(key), {}, kWebpExtension);
}

std::string WebpDoubleName(std::string_view key) {
    return ExtraName(ImageBaseName(key), kThumbDoubleSuffix, kWebpExtension);
}

void AssignOutputNames(std::vector<IMAGEENTRY>& images, int jpegQuality,
                       const CStylePlaceholders& placeholders) {
    const std::string_view extension = PictureExtension(jpegQuality);
    std::set<std::string, std::less<>> taken;
    // The next number to try per base, so that many sources of one base stay linear.
    std::map<std::string, int, std::less<>> nextNumber;
    for (IMAGEENTRY& entry : images) {
        const std::string base = CarriableBase(entry.m_strKey);
        std::string stem = base;
        int& number = nextNumber[base];
        for (;;) {
            entry.m_strPictureName = stem + std::string(extension);
            entry.m_strThumbnailName =
                std::string(kThumbnailPrefix) + stem + std::string(kThumbnailExtension);
            entry.m_strThumbDoubleName =
                placeholders.m_bThumbDouble
                    ? ExtraName(stem, kThumbDoubleSuffix, kThumbnailExtension)
                    : std::string();
            entry.m_strScreenCopyName = placeholders.m_bScreenCopy
                                            ? ExtraName(stem, kScreenCopySuffix, extension)
                                            : std::string();
            entry.m_strWebpScreenName =
                NameIf(placeholders.m_bWebpScreen, stem, kScreenCopySuffix, kWebpExtension);
            entry.m_strWebpThumbName = NameIf(placeholders.m_bWebpThumb, stem, {}, kWebpExtension);
            entry.m_strWebpDoubleName =
                NameIf(placeholders.m_bWebpDouble, stem, kThumbDoubleSuffix, kWebpExtension);
            if (std::ranges::none_of(NamesOf(entry), [&](const std::string* name) {
                    return !name->empty() && taken.contains(*name);
                }))
                break;
            stem = base + "[" + std::to_string(++number) + "]";
        }
        for (const std::string* name : NamesOf(entry))
            if (!name->empty())
                taken.insert(*name);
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

std::string EntryThumbDoubleName(const IMAGEENTRY& entry, const CStylePlaceholders& placeholders) {
    if (!entry.m_strThumbnailName.empty())
        return entry.m_strThumbDoubleName;
    return placeholders.m_bThumbDouble ? ThumbDoubleName(entry.m_strKey) : std::string();
}

std::string EntryScreenCopyName(const IMAGEENTRY& entry, const CStylePlaceholders& placeholders,
                                int jpegQuality) {
    if (!entry.m_strThumbnailName.empty())
        return entry.m_strScreenCopyName;
    return placeholders.m_bScreenCopy ? ScreenCopyName(entry.m_strKey, jpegQuality) : std::string();
}

std::string EntryWebpScreenName(const IMAGEENTRY& entry, const CStylePlaceholders& placeholders) {
    if (!entry.m_strThumbnailName.empty())
        return entry.m_strWebpScreenName;
    return placeholders.m_bWebpScreen ? WebpScreenName(entry.m_strKey) : std::string();
}

std::string EntryWebpThumbName(const IMAGEENTRY& entry, const CStylePlaceholders& placeholders) {
    if (!entry.m_strThumbnailName.empty())
        return entry.m_strWebpThumbName;
    return placeholders.m_bWebpThumb ? WebpThumbName(entry.m_strKey) : std::string();
}

std::string EntryWebpDoubleName(const IMAGEENTRY& entry, const CStylePlaceholders& placeholders) {
    if (!entry.m_strThumbnailName.empty())
        return entry.m_strWebpDoubleName;
    return placeholders.m_bWebpDouble ? WebpDoubleName(entry.m_strKey) : std::string();
}
