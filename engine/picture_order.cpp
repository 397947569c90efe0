// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/picture_order.h"

#include "engine/camera_data.h"
#include "platform/files/fs_listing.h"

#include <algorithm>
#include <ctime>
#include <numeric>
#include <sys/stat.h>

namespace {

constexpr std::string_view kNameWord = "name";
constexpr std::string_view kDateWord = "date";

std::tm BrokenDown(const CExifDateTime& taken) {
    std::tm fields{};
    // A std::tm counts years from 1900 and months from 0, so March 2024 is stored as 124 and 2.
    fields.tm_year = taken.m_nYear - 1900;
    fields.tm_mon = taken.m_nMonth - 1;
    fields.tm_mday = taken.m_nDay;
    fields.tm_hour = taken.m_nHour;
    fields.tm_min = taken.m_nMinute;
    fields.tm_sec = taken.m_nSecond;
    // A negative value makes mktime work out for itself whether daylight saving time applied on
    // that date.
    fields.tm_isdst = -1;
    return fields;
}

// Only the file names are compared, so equal names in different folders tie, and the stable sorts
// below keep them in their incoming order.
bool NameLess(const IMAGEENTRY& a, const IMAGEENTRY& b) {
    return NaturalLess(ImageFileName(a.m_strPath), ImageFileName(b.m_strPath));
}

} // namespace

std::string_view PictureOrderWord(EPictureOrder order) {
    return order == EPictureOrder::kDate ? kDateWord : kNameWord;
}

bool ParsePictureOrder(std::string_view word, EPictureOrder& order) {
    // The match is exact and case-sensitive: "Date" is refused.
    if (word == kNameWord)
        order = EPictureOrder::kName;
    else if (word == kDateWord)
        order = EPictureOrder::kDate;
    else
        return false;
    return true;
}

CPictureTime ReadPictureTime(const std::string& path) {
    CPictureTime time;
    if (CExifDateTime taken; ReadExifDateTime(path, taken)) {
        // The offset is subtracted to reach UTC: 14:00 at +120 minutes is 14:00 read as UTC less
        // 7200 seconds, which is 12:00 UTC.
        std::tm fields = BrokenDown(taken);
        // With its offset the camera's clock names one instant; without, it is this machine's
        // local time, as the file times beside it are shown.
        time.m_nUtcSeconds = taken.m_bHasOffset ? static_cast<std::int64_t>(timegm(&fields)) -
                                                      std::int64_t{taken.m_nOffsetMinutes} * 60
                                                : static_cast<std::int64_t>(std::mktime(&fields));
        // These come from the EXIF values rather than from fields, which timegm and mktime may
        // normalise in place.
        time.m_nYear = taken.m_nYear;
        time.m_nMonth = taken.m_nMonth;
        time.m_nDay = taken.m_nDay;
        time.m_nHour = taken.m_nHour;
        time.m_nMinute = taken.m_nMinute;
        time.m_nSecond = taken.m_nSecond;
        time.m_bTaken = time.m_bKnown = true;
        return time;
    }
    struct stat st {};
    // On failure the time goes back with m_bKnown still false, which PictureOrder sorts to the
    // end.
    if (::stat(path.c_str(), &st) != 0)
        return time;
    // Fractions of a second are dropped, so files modified within the same second tie and fall
    // back to their names.
    const std::time_t seconds = st.st_mtim.tv_sec;
    std::tm local{};
    // Nothing is stored until this succeeds; a time that cannot be broken down counts as unknown
    // altogether.
    if (!localtime_r(&seconds, &local))
        return time;
    time.m_nUtcSeconds = seconds;
    time.m_nYear = local.tm_year + 1900;
    time.m_nMonth = local.tm_mon + 1;
    time.m_nDay = local.tm_mday;
    time.m_nHour = local.tm_hour;
    time.m_nMinute = local.tm_min;
    time.m_nSecond = local.tm_sec;
    time.m_bKnown = true;
    return time;
}

std::vector<std::size_t> PictureOrder(const std::vector<IMAGEENTRY>& images, EPictureOrder order) {
    // Element k of the result is the index in images of the picture that belongs at place k: names
    // c, a, b give 1, 2, 0.
    std::vector<std::size_t> positions(images.size());
    std::iota(positions.begin(), positions.end(), std::size_t{0});
    if (order == EPictureOrder::kName) {
        std::stable_sort(positions.begin(), positions.end(), [&](std::size_t a, std::size_t b) {
            return NameLess(images[a], images[b]);
        });
        return positions;
    }
    // Each file is read once, not at every comparison.
    std::vector<CPictureTime> times;
    // times runs parallel to images, so one position indexes both in the comparison.
    times.reserve(images.size());
    for (const IMAGEENTRY& entry : images)
        times.push_back(ReadPictureTime(SourceOpenPath(entry)));
    std::stable_sort(positions.begin(), positions.end(), [&](std::size_t a, std::size_t b) {
        const CPictureTime& ta = times[a];
        const CPictureTime& tb = times[b];
        // When just one time is known, that picture goes first. This must precede the comparison
        // of seconds, because an unknown time holds 0 and would otherwise sort as 1970.
        if (ta.m_bKnown != tb.m_bKnown)
            return ta.m_bKnown;
        if (ta.m_bKnown && ta.m_nUtcSeconds != tb.m_nUtcSeconds)
            return ta.m_nUtcSeconds < tb.m_nUtcSeconds;
        // Reached when the seconds are equal or both times are unknown.
        return NameLess(images[a], images[b]);
    });
    return positions;
}

void OrderPictures(std::vector<IMAGEENTRY>& images, EPictureOrder order) {
    // The order is worked out in full before any entry is moved, since it reads the names and
    // paths in images.
    const std::vector<std::size_t> positions = PictureOrder(images, order);
    std::vector<IMAGEENTRY> ordered;
    ordered.reserve(images.size());
    // Each position occurs exactly once, so no entry is moved from twice. References into the old
    // vector do not survive the assignment below.
    for (std::size_t at : positions)
        ordered.push_back(std::move(images[at]));
    images = std::move(ordered);
}
