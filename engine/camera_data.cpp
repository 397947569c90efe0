// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/camera_data.h"

#include "engine/html_escape.h"

#include <libexif/exif-data.h>

#include <cctype>
#include <memory>

namespace {

struct CExifDataDeleter {
    void operator()(ExifData* data) const { exif_data_unref(data); }
};

// The text of an ASCII entry, up to its first NUL; empty for any other entry.
std::string AsciiEntry(ExifContent* content, ExifTag tag) {
    ExifEntry* entry = content ? exif_content_get_entry(content, tag) : nullptr;
    if (!entry || entry->format != EXIF_FORMAT_ASCII || !entry->data)
        return {};
    const char* data = reinterpret_cast<const char*>(entry->data);
    std::string_view text(data, entry->size);
    return std::string(text.substr(0, text.find('\0')));
}

std::string Cleaned(std::string_view text) {
    std::string cleaned;
    for (char c : text) {
        if (c < 0x20 || c > 0x7E)
            continue;
        if (c == ' ' && (cleaned.empty() || cleaned.back() == ' '))
            continue;
        if (cleaned.size() == kCameraTextLimit)
            break;
        cleaned += c;
    }
    while (!cleaned.empty() && cleaned.back() == ' ')
        cleaned.pop_back();
    return cleaned;
}

bool StartsWithWord(std::string_view text, std::string_view word) {
    if (word.empty() || text.size() < word.size())
        return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) !=
            std::tolower(static_cast<unsigned char>(word[i])))
            return false;
    return text.size() == word.size() || text[word.size()] == ' ';
}

} // namespace

CCameraData ReadCameraData(const std::string& path) {
    const std::unique_ptr<ExifData, CExifDataDeleter> data(exif_data_new_from_file(path.c_str()));
    if (!data)
        return {};
    CCameraData camera;
    camera.m_strDateTaken =
        DateTakenText(AsciiEntry(data->ifd[EXIF_IFD_EXIF], EXIF_TAG_DATE_TIME_ORIGINAL));
    camera.m_strCamera = CameraText(AsciiEntry(data->ifd[EXIF_IFD_0], EXIF_TAG_MAKE),
                                    AsciiEntry(data->ifd[EXIF_IFD_0], EXIF_TAG_MODEL));
    return camera;
}

std::string DateTakenText(std::string_view exifDate) {
    // "YYYY:MM:DD HH:MM", seconds ignored.
    constexpr std::string_view kPattern = "dddd:dd:dd dd:dd";
    if (exifDate.size() < kPattern.size())
        return {};
    for (std::size_t i = 0; i < kPattern.size(); ++i) {
        const char c = exifDate[i];
        if (kPattern[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(c)) : c != kPattern[i])
            return {};
    }
    std::string text(exifDate.substr(0, kPattern.size()));
    if (text == "0000:00:00 00:00")
        return {};
    text[4] = '-';
    text[7] = '-';
    return text;
}

std::string CameraText(std::string_view make, std::string_view model) {
    const std::string cleanMake = Cleaned(make);
    const std::string cleanModel = Cleaned(model);
    const std::string_view firstWord = std::string_view(cleanMake).substr(0, cleanMake.find(' '));
    if (cleanMake.empty() || StartsWithWord(cleanModel, firstWord))
        return cleanModel;
    if (cleanModel.empty())
        return cleanMake;
    return cleanMake + " " + cleanModel;
}

std::string CameraTextForPage(std::string_view camera) {
    return KeepPlaceholdersOut(EscapeHtml(camera));
}
