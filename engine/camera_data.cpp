// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/camera_data.h"

#include "engine/html_escape.h"

#include <libexif/exif-data.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace {

// Reads the date, camera and time zone offset that a picture carries in its EXIF data, using
// libexif. ReadCameraData makes text for display, passing the raw entries through DateTakenText
// and CameraText, while ReadExifDateTime makes numbers through ParseExifDateTime. Those three work
// on plain strings and need no file. Nothing is kept between calls: each read loads the block
// anew, and this deleter releases it when the owning pointer goes. Missing or malformed data gives
// empty text or false, not an error.
struct CExifDataDeleter {
    void operator()(ExifData* data) const { exif_data_unref(data); }
};

// The text of an ASCII entry, up to its first NUL; empty for any other entry.
std::string AsciiEntry(ExifContent* content, ExifTag tag) {
    // The entry still belongs to the EXIF block, so the text is returned as a copy that outlives
    // it.
    ExifEntry* entry = content ? exif_content_get_entry(content, tag) : nullptr;
    if (!entry || entry->format != EXIF_FORMAT_ASCII || !entry->data)
        return {};
    const char* data = reinterpret_cast<const char*>(entry->data);
    // The view is bounded by the stored size, so an entry without a closing NUL is read to its end
    // and no further.
    std::string_view text(data, entry->size);
    return std::string(text.substr(0, text.find('\0')));
}

// Keeps printable ASCII, turns runs of spaces into one and trims both ends: "  AB   C1 " becomes
// "AB C1". A dropped character leaves no gap, so a tab between A and B gives "AB".
std::string Cleaned(std::string_view text) {
    std::string cleaned;
    for (char c : text) {
        // Bytes from 0x80 up are dropped whether char is signed or not: they are either negative,
        // and so below 0x20, or above 0x7E.
        if (c < 0x20 || c > 0x7E)
            continue;
        if (c == ' ' && (cleaned.empty() || cleaned.back() == ' '))
            continue;
        // The limit counts the characters kept, not those read. A cut just after a space leaves
        // one for the trimming below, so the result may be one shorter.
        if (cleaned.size() == kCameraTextLimit)
            break;
        cleaned += c;
    }
    while (!cleaned.empty() && cleaned.back() == ' ')
        cleaned.pop_back();
    return cleaned;
}

// Matches whole words only, ignoring ASCII case: "Acme X10" starts with the word "ACME", but
// "Acmex 10" does not. An empty word never matches.
bool StartsWithWord(std::string_view text, std::string_view word) {
    if (word.empty() || text.size() < word.size())
        return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) !=
            std::tolower(static_cast<unsigned char>(word[i])))
            return false;
    return text.size() == word.size() || text[word.size()] == ' ';
}

bool AllDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) != 0;
    });
}

// Expects digits only, which callers check with AllDigits first. They pass four at most, so the
// value cannot overflow.
int Number(std::string_view digits) {
    int value = 0;
    for (char c : digits)
        value = value * 10 + (c - '0');
    return value;
}

// The table gives February 29 days, so only 29 February needs the leap year test: it is valid in
// 2000 but not in 1900. The month is checked before it is used as an index.
bool ValidDay(int year, int month, int day) {
    static constexpr int kDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12 || day < 1 || day > kDays[month - 1])
        return false;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month != 2 || day < 29 || leap;
}

// "+HH:MM" or "-HH:MM" into minutes east of UTC; false for anything else.
bool ParseOffset(std::string_view offset, int& minutes) {
    // The length is tested first, which keeps the indexing after it in range.
    if (offset.size() != 6 || (offset[0] != '+' && offset[0] != '-') || offset[3] != ':' ||
        !AllDigits(offset.substr(1, 2)) || !AllDigits(offset.substr(4, 2)))
        return false;
    const int hours = Number(offset.substr(1, 2));
    const int rest = Number(offset.substr(4, 2));
    if (hours > 14 || rest > 59)
        return false;
    // The sign applies to hours and minutes together: "-03:30" gives (3 * 60 + 30) * -1 = -210.
    minutes = (hours * 60 + rest) * (offset[0] == '-' ? -1 : 1);
    return true;
}

// libexif reads a JPEG's markers up to its EXIF segment and no further.
std::unique_ptr<ExifData, CExifDataDeleter> ReadExifBlock(const std::string& path) {
    return std::unique_ptr<ExifData, CExifDataDeleter>(exif_data_new_from_file(path.c_str()));
}

} // namespace

// The date lies in the EXIF directory, make and model in the main one (IFD 0). Each field is
// filled on its own, so a picture lacking one still gives the other.
CCameraData ReadCameraData(const std::string& path) {
    const auto data = ReadExifBlock(path);
    if (!data)
        return {};
    CCameraData camera;
    camera.m_strDateTaken =
        DateTakenText(AsciiEntry(data->ifd[EXIF_IFD_EXIF], EXIF_TAG_DATE_TIME_ORIGINAL));
    camera.m_strCamera = CameraText(AsciiEntry(data->ifd[EXIF_IFD_0], EXIF_TAG_MAKE),
                                    AsciiEntry(data->ifd[EXIF_IFD_0], EXIF_TAG_MODEL));
    return camera;
}

// Turns "2021:05:03 14:07:09" into "2021-05-03 14:07". Only the shape is tested, not the ranges of
// month, day or time.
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
    // A date of all zeros fits the pattern but names no day, so it counts as no date.
    if (text == "0000:00:00 00:00")
        return {};
    text[4] = '-';
    text[7] = '-';
    return text;
}

// Leaves the make out when the model already begins with its first word: "ACME CORP" and "Acme
// X10" give "Acme X10", while "ACME CORP" and "X10" give "ACME CORP X10". If both are empty, so is
// the result.
std::string CameraText(std::string_view make, std::string_view model) {
    const std::string cleanMake = Cleaned(make);
    const std::string cleanModel = Cleaned(model);
    // The conversion to a view matters: substr on the string itself would return a temporary, and
    // the view would outlive it.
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

// On false `taken` is left untouched, since the result is built in a local and assigned only at
// the end. Text after the seconds is ignored.
bool ParseExifDateTime(std::string_view date, std::string_view offset, CExifDateTime& taken) {
    // "YYYY:MM:DD HH:MM:SS"
    if (date.size() < 19 || date[4] != ':' || date[7] != ':' || date[10] != ' ' ||
        date[13] != ':' || date[16] != ':')
        return false;
    for (std::size_t at : {0u, 5u, 8u, 11u, 14u, 17u})
        if (!AllDigits(date.substr(at, at == 0 ? 4 : 2)))
            return false;
    CExifDateTime parsed;
    parsed.m_nYear = Number(date.substr(0, 4));
    parsed.m_nMonth = Number(date.substr(5, 2));
    parsed.m_nDay = Number(date.substr(8, 2));
    parsed.m_nHour = Number(date.substr(11, 2));
    parsed.m_nMinute = Number(date.substr(14, 2));
    parsed.m_nSecond = Number(date.substr(17, 2));
    // A second of 60 is accepted, as a leap second has it.
    if (!ValidDay(parsed.m_nYear, parsed.m_nMonth, parsed.m_nDay) || parsed.m_nHour > 23 ||
        parsed.m_nMinute > 59 || parsed.m_nSecond > 60)
        return false;
    // A missing or malformed offset does not fail the date; it only leaves m_bHasOffset false.
    parsed.m_bHasOffset = ParseOffset(offset, parsed.m_nOffsetMinutes);
    taken = parsed;
    return true;
}

bool ReadExifDateTime(const std::string& path, CExifDateTime& taken) {
    const auto data = ReadExifBlock(path);
    if (!data)
        return false;
    ExifContent* exif = data->ifd[EXIF_IFD_EXIF];
    return ParseExifDateTime(AsciiEntry(exif, EXIF_TAG_DATE_TIME_ORIGINAL),
                             AsciiEntry(exif, EXIF_TAG_OFFSET_TIME_ORIGINAL), taken);
}
