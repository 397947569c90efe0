// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures by name or by the time they were taken: EXIF dates with and without their offset,
// file times for pictures without one, ties by name, damaged blocks read as no block.
#include "engine/camera_data.h"
#include "engine/picture_order.h"
#include "tests/engine/engine_fixture.h"
#include "tests/engine/exif_fixture.h"

#include <ctime>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

// 2019-01-01 00:00:00 UTC, the file times' base: earlier than every EXIF date below.
constexpr std::int64_t kFileTimeBase = 1546300800;
// Seconds in a day, 86400, the unit in which file times are spaced so that their order is
// unmistakable.
constexpr std::int64_t kDay = 24 * 60 * 60;

// One source picture: with an EXIF date (and offset), or with none and a file time.
struct CSource {
    std::string m_strName;
    std::string m_strDate{};      // DateTimeOriginal; empty: no EXIF block
    std::string m_strOffset{};    // OffsetTimeOriginal
    // Applied to sources with an EXIF date as well. It decides their place when that date turns
    // out to be unusable, as for feb29.jpg below.
    std::int64_t m_nFileDays = 0; // file time: kFileTimeBase + this many days
    // When not empty this wins over m_strDate, which is then ignored.
    std::string m_strRawBytes{};  // instead of a picture: these bytes
};

// Writes the source in one of three forms: the raw bytes if there are some, else a plain picture
// if there is no date, else a JPEG carrying the date and offset.
void MakeSource(const std::string& folder, const CSource& source) {
    const std::string path = folder + "/" + source.m_strName;
    if (!source.m_strRawBytes.empty())
        WriteText(path, source.m_strRawBytes);
    else if (source.m_strDate.empty())
        MakePicture(path, 8, 8, RGB(10, 20, 30));
    else
        MakeJpegWithExif(path, {"", "", source.m_strDate, false, source.m_strOffset});
    // This has to come after the writing, which would itself set the modification time to now.
    // Being in 2019, the time also sorts a picture whose EXIF date was wrongly passed over ahead
    // of the dated ones.
    SetModificationTime(path, kFileTimeBase + source.m_nFileDays * kDay);
}

// Reduces the entries to file names, because the scratch folder's path differs from run to run.
std::vector<std::string> Names(const std::vector<IMAGEENTRY>& images) {
    std::vector<std::string> names;
    for (const IMAGEENTRY& entry : images)
        names.emplace_back(ImageFileName(entry.m_strPath));
    return names;
}

} // namespace

TEST(PictureOrder, ScanOrdersByDateTaken) {
    using namespace std::string_literals;
    // The s suffix keeps the zero bytes, at which a plain C string would end. The literal is split
    // after \x10 because the E of "Exif" is a hexadecimal digit and would be read as part of that
    // escape.
    const std::string damaged = "\xFF\xD8\xFF\xE1\x00\x10"
                                "Exif\0\0 broken"s;
    struct CCase {
        const char* m_pszName;
        std::vector<CSource> m_sources;
        // The names in the order expected by date. In the damaged case month13.jpg leads because
        // its date is refused and its file time is day 0, ahead of broken.jpg at day 1, while
        // good.jpg keeps its 2022 date and comes last.
        std::vector<std::string> m_byDate;
    };
    const CCase cases[] = {
        {"EXIF dates, not names, decide",
         {{"a.jpg", "2024:07:14 18:05:33"},
          {"b.jpg", "2021:01:02 03:04:05"},
          {"c.jpg", "2024:07:14 09:00:00"}},
         {"b.jpg", "c.jpg", "a.jpg"}},
        {"file times without EXIF",
         {{"a.png", "", "", 3}, {"b.bmp", "", "", 1}, {"c.jpg", "", "", 2}},
         {"b.bmp", "c.jpg", "a.png"}},
        {"EXIF dates and file times together",
         {{"late.jpg", "2024:01:01 00:00:00"},
          {"file.png", "", "", 10},
          {"early.jpg", "2022:06:01 12:00:00"}},
         {"file.png", "early.jpg", "late.jpg"}},
        // 10:00 at +02:00 is 08:00 UTC, before 09:00 at +00:00 and 04:30 at -05:00.
        {"offsets name one instant",
         {{"east.jpg", "2024:07:14 10:00:00", "+02:00"},
          {"utc.jpg", "2024:07:14 09:00:00", "+00:00"},
          {"west.jpg", "2024:07:14 04:30:00", "-05:00"}},
         {"east.jpg", "utc.jpg", "west.jpg"}},
        // img_9b's 12:00 at +02:00 is the others' 10:00 at +00:00.
        {"equal times go by name, naturally",
         {{"IMG_10.jpg", "2024:07:14 10:00:00", "+00:00"},
          {"IMG_9.jpg", "2024:07:14 10:00:00", "+00:00"},
          {"img_9b.jpg", "2024:07:14 12:00:00", "+02:00"},
          {"IMG_2.jpg", "2024:07:14 10:00:00", "+00:00"},
          {"later_b.jpg", "2025:01:01 00:00:00"},
          {"later_a.jpg", "2025:01:01 00:00:00"}},
         {"IMG_2.jpg", "IMG_9.jpg", "img_9b.jpg", "IMG_10.jpg", "later_a.jpg", "later_b.jpg"}},
        {"damaged or impossible dates read as file times",
         {{"broken.jpg", "", "", 1, damaged},
          {"month13.jpg", "2024:13:01 10:00:00"},
          {"feb29.jpg", "2023:02:29 10:00:00", "", 2},
          {"unset.jpg", "0000:00:00 00:00:00", "", 3},
          {"truncated.jpg", "", "", 4,
           "\xFF\xD8\xFF\xE1\xFF\xFF"
           "Exif\0\0"s},
          {"good.jpg", "2022:01:01 00:00:00"}},
         {"month13.jpg", "broken.jpg", "feb29.jpg", "unset.jpg", "truncated.jpg", "good.jpg"}},
    };
    for (const CCase& c : cases) {
        // A new folder for each case, so that a scan finds no pictures of an earlier one.
        CScratchFolder temp;
        const std::string folder = temp.Path("src");
        fs::create_directories(folder);
        for (const CSource& source : c.m_sources)
            MakeSource(folder, source);
        CAlbumateSettings settings;
        settings.m_strSourceFolder = folder;
        CAlbumateEngine engine(settings);
        // Set after the engine was built and changed again further down, so the test counts on a
        // scan following the present value of this settings object.
        settings.m_eOrder = EPictureOrder::kDate;
        ASSERT_TRUE(engine.ScanSourceFolder()) << c.m_pszName;
        EXPECT_EQ(Names(engine.m_arrImages), c.m_byDate) << c.m_pszName;

        // Back by name: the listing's order, whatever the dates.
        settings.m_eOrder = EPictureOrder::kName;
        // The second scan has to replace the list, not add to it: the comparison with m_byDate
        // below would fail on doubled entries.
        engine.ScanSourceFolder();
        std::vector<std::string> byName = Names(engine.m_arrImages);
        // Sorts the list in place without another scan, starting from name order, and must reach
        // the same result as scanning by date did.
        OrderPictures(engine.m_arrImages, EPictureOrder::kDate);
        EXPECT_EQ(Names(engine.m_arrImages), c.m_byDate) << c.m_pszName << ": reordered";
        OrderPictures(engine.m_arrImages, EPictureOrder::kName);
        EXPECT_EQ(Names(engine.m_arrImages), byName) << c.m_pszName << ": by name again";
    }
}

// The entries are built by hand, without a scan, so that one can name a file that does not exist
// and each can carry a key recognisable after sorting.
TEST(PictureOrder, KeysFollowTheirPicturesAndVanishedFilesGoLast) {
    CScratchFolder temp;
    MakeSource(temp.Path(""), {"new.jpg", "2024:01:01 00:00:00"});
    MakeSource(temp.Path(""), {"old.jpg", "2020:01:01 00:00:00"});
    std::vector<IMAGEENTRY> images = {{temp.Path("gone.jpg"), "key-gone"},
                                      {temp.Path("new.jpg"), "key-new"},
                                      {temp.Path("old.jpg"), "key-old"}};
    // The result lists positions in the input, not ranks: 2 is old.jpg from 2020, 1 is new.jpg
    // from 2024, and 0 is gone.jpg, which has no time at all. The missing file stands first in the
    // input, so leaving the list untouched would not pass.
    EXPECT_EQ(PictureOrder(images, EPictureOrder::kDate), (std::vector<std::size_t>{2, 1, 0}));
    OrderPictures(images, EPictureOrder::kDate);
    // Path and key must move as one entry; sorting the paths alone would leave key-gone here.
    EXPECT_EQ(images[0].m_strKey, "key-old");
    EXPECT_EQ(images[2].m_strKey, "key-gone");
}

// A picture time holds both an instant for sorting and calendar fields for display. With an EXIF
// offset the two differ: the fields keep 18:05:33 as the camera showed it, while the instant is
// five hours later in UTC.
TEST(PictureOrder, TimesShowTheCamerasClockOrTheLocalFileTime) {
    CScratchFolder temp;
    MakeSource(temp.Path(""), {"taken.jpg", "2024:07:14 18:05:33", "-05:00"});
    MakeSource(temp.Path(""), {"file.png", "", "", 40});

    const CPictureTime taken = ReadPictureTime(temp.Path("taken.jpg"));
    EXPECT_TRUE(taken.m_bKnown && taken.m_bTaken);
    EXPECT_EQ(taken.m_nUtcSeconds, 1720998333); // 2024-07-14 23:05:33 UTC
    EXPECT_EQ(std::vector<int>({taken.m_nYear, taken.m_nMonth, taken.m_nDay, taken.m_nHour,
                                taken.m_nMinute, taken.m_nSecond}),
              std::vector<int>({2024, 7, 14, 18, 5, 33}));

    const CPictureTime file = ReadPictureTime(temp.Path("file.png"));
    // Known but not taken marks a time that comes from the file and not from the camera.
    EXPECT_TRUE(file.m_bKnown && !file.m_bTaken);
    EXPECT_EQ(file.m_nUtcSeconds, kFileTimeBase + 40 * kDay);
    // Midnight UTC on 2019-02-10. The expected fields are worked out with localtime_r instead of
    // being written down, because the local day and hour depend on the time zone of the machine
    // running the test.
    const std::time_t seconds = kFileTimeBase + 40 * kDay;
    std::tm local{};
    localtime_r(&seconds, &local);
    EXPECT_EQ(
        std::vector<int>({file.m_nYear, file.m_nMonth, file.m_nDay, file.m_nHour}),
        std::vector<int>({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour}));

    EXPECT_FALSE(ReadPictureTime(temp.Path("missing.jpg")).m_bKnown);
}

// Date and offset are judged separately. A malformed or out-of-range offset such as "+0200" or
// "+15:00" leaves the date valid and merely counts as absent, whereas an impossible date fails the
// whole parse.
TEST(PictureOrder, ExifDateTexts) {
    struct CCase {
        const char* m_pszDate;
        const char* m_pszOffset;
        bool m_bValid;
        bool m_bHasOffset;
        // Signed minutes east of UTC, the sign covering hours and minutes alike: "-05:30" is -(5 *
        // 60 + 30) = -330.
        int m_nOffsetMinutes;
    };
    const CCase cases[] = {
        {"2024:07:14 18:05:33", "", true, false, 0},
        {"2024:07:14 18:05:33", "+02:00", true, true, 120},
        {"2024:07:14 18:05:33", "-05:30", true, true, -330},
        {"2024:07:14 18:05:33", "+0200", true, false, 0},
        {"2024:07:14 18:05:33", "+15:00", true, false, 0},
        {"2024:07:14 18:05:33", "  :  ", true, false, 0},
        {"2024:02:29 00:00:00", "", true, false, 0},
        {"2023:02:29 00:00:00", "", false, false, 0},
        {"2024:04:31 00:00:00", "", false, false, 0},
        {"2024:07:14 24:00:00", "", false, false, 0},
        {"2024:07:14 18:05", "", false, false, 0},
        {"2024-07-14 18:05:33", "", false, false, 0},
        {"    :  :     :  :  ", "", false, false, 0},
        {"0000:00:00 00:00:00", "", false, false, 0},
    };
    for (const CCase& c : cases) {
        // Fresh for each case, so an offset parsed earlier cannot show up in a case that has none.
        CExifDateTime taken;
        EXPECT_EQ(ParseExifDateTime(c.m_pszDate, c.m_pszOffset, taken), c.m_bValid)
            << c.m_pszDate << " " << c.m_pszOffset;
        // After a refused date the contents of taken are left unchecked; callers have just the
        // return value to go by.
        if (c.m_bValid) {
            EXPECT_EQ(taken.m_bHasOffset, c.m_bHasOffset) << c.m_pszOffset;
            EXPECT_EQ(taken.m_nOffsetMinutes, c.m_nOffsetMinutes) << c.m_pszOffset;
        }
    }
}

TEST(PictureOrder, Words) {
    // Starts at the opposite value, so that parsing "name" has to change it.
    EPictureOrder order = EPictureOrder::kDate;
    EXPECT_TRUE(ParsePictureOrder("name", order));
    EXPECT_EQ(order, EPictureOrder::kName);
    // Round trip: the word written for an order must be read back as that same order.
    EXPECT_TRUE(ParsePictureOrder(PictureOrderWord(EPictureOrder::kDate), order));
    EXPECT_EQ(order, EPictureOrder::kDate);
    // Words must match exactly, including case and trailing blanks, and a refused word leaves the
    // caller's order as it was.
    for (const char* bad : {"", "Date", "time", "date "}) {
        EXPECT_FALSE(ParsePictureOrder(bad, order)) << bad;
        EXPECT_EQ(order, EPictureOrder::kDate) << bad;
    }
}
