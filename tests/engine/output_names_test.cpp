// SPDX-License-Identifier: GPL-3.0-or-later
// Sources whose derived output names meet (names differing in case or extension only, a
// full-size copy named like another picture's thumbnail) each reach files and pages of their
// own: the first keeps the derived names, later ones are numbered.
#include "engine/layout_tags.h"
#include "rastella/rastella.h"
#include "tests/engine/engine_fixture.h"

#include <filesystem>
#include <map>
#include <set>

namespace fs = std::filesystem;

namespace {

std::vector<IMAGEENTRY> Entries(std::initializer_list<const char*> keys) {
    std::vector<IMAGEENTRY> entries;
    for (const char* key : keys)
        entries.push_back({key, key});
    return entries;
}

} // namespace

TEST(OutputNames, EveryEntryOfARunHasNamesOfItsOwn) {
    struct {
        const char* m_strLabel;
        std::vector<IMAGEENTRY> m_arrEntries;
        int m_nQuality;
        std::vector<std::pair<std::string, std::string>> m_arrNames; // picture, thumbnail
    } cases[] = {
        {"distinct names keep their derived names",
         Entries({"/p/a.jpg", "/p/b.png"}),
         75,
         {{"a.jpg", "thn_a.jpg"}, {"b.jpg", "thn_b.jpg"}}},
        {"names differing in case only (keys are lower-cased)",
         Entries({"/p/twin.jpg", "/p/twin.jpg", "/p/twin.jpg"}),
         75,
         {{"twin.jpg", "thn_twin.jpg"},
          {"twin[1].jpg", "thn_twin[1].jpg"},
          {"twin[2].jpg", "thn_twin[2].jpg"}}},
        {"names differing in extension only, GIF copies",
         Entries({"/p/pair.jpg", "/p/pair.png"}),
         0,
         {{"pair.gif", "thn_pair.jpg"}, {"pair[1].gif", "thn_pair[1].jpg"}}},
        {"a copy named like an earlier thumbnail",
         Entries({"/p/a.jpg", "/p/thn_a.jpg"}),
         75,
         {{"a.jpg", "thn_a.jpg"}, {"thn_a[1].jpg", "thn_thn_a[1].jpg"}}},
        {"a thumbnail named like an earlier copy",
         Entries({"/p/thn_a.jpg", "/p/a.jpg"}),
         75,
         {{"thn_a.jpg", "thn_thn_a.jpg"}, {"a[1].jpg", "thn_a[1].jpg"}}},
        {"with GIF copies a copy never meets a thumbnail",
         Entries({"/p/a.jpg", "/p/thn_a.jpg"}),
         0,
         {{"a.gif", "thn_a.jpg"}, {"thn_a.gif", "thn_thn_a.jpg"}}},
        {"a source already named like a numbered one",
         Entries({"/p/x.jpg", "/p/x[1].jpg", "/p/x.png"}),
         75,
         {{"x.jpg", "thn_x.jpg"}, {"x[1].jpg", "thn_x[1].jpg"}, {"x[2].jpg", "thn_x[2].jpg"}}},
        {"a HEIC source becomes a JPEG like any other",
         Entries({"/p/photo.heic"}),
         75,
         {{"photo.jpg", "thn_photo.jpg"}}},
        {"a HEIC and a JPEG of one base in one folder",
         Entries({"/p/photo.heic", "/p/photo.jpg"}),
         75,
         {{"photo.jpg", "thn_photo.jpg"}, {"photo[1].jpg", "thn_photo[1].jpg"}}},
        {"a HEIC source with GIF copies",
         Entries({"/p/photo.heic", "/p/photo.webp"}),
         0,
         {{"photo.gif", "thn_photo.jpg"}, {"photo[1].gif", "thn_photo[1].jpg"}}},
        {"names without a base",
         Entries({"/p/.jpg", "/p/.png"}),
         75,
         {{".jpg", "thn_.jpg"}, {"[1].jpg", "thn_[1].jpg"}}},
    };
    for (auto& c : cases) {
        AssignOutputNames(c.m_arrEntries, c.m_nQuality);
        std::vector<std::pair<std::string, std::string>> names;
        for (const IMAGEENTRY& entry : c.m_arrEntries)
            names.emplace_back(entry.m_strPictureName, entry.m_strThumbnailName);
        EXPECT_EQ(names, c.m_arrNames) << c.m_strLabel;
    }
}

// Names a file system or a server cannot carry: control characters are replaced, and a base too
// long for "thn_" + base + "_screen.webp" to fit in 255 bytes is cut, at a character boundary.
TEST(OutputNames, EveryNameCanBeWrittenAndUploaded) {
    const std::string a250(250, 'a'), a200(200, 'a'), a199(199, 'a');
    const std::string longA = "/p/" + a250 + ".jpg";
    const std::string longB = "/p/" + a250 + "b.jpg";
    const std::string splitUtf8 = "/p/" + a199 + "\xc3\xa9xyz.jpg"; // an e-acute at the cut
    struct {
        const char* m_strLabel;
        std::vector<std::string> m_arrKeys;
        std::vector<std::string> m_arrPictures;
    } cases[] = {
        {"line breaks and other control characters",
         {"/p/two\nlines.jpg", "/p/two\rlines.jpg", "/p/two_lines.jpg", "/p/tab\there.jpg"},
         {"two_lines.jpg", "two_lines[1].jpg", "two_lines[2].jpg", "tab_here.jpg"}},
        {"long names that meet once cut", {longA, longB}, {a200 + ".jpg", a200 + "[1].jpg"}},
        {"a cut never splits a character", {splitUtf8}, {a199 + ".jpg"}},
        {"a name at the limit stays whole", {"/p/" + a200 + ".jpg"}, {a200 + ".jpg"}},
    };
    CStylePlaceholders placeholders;
    placeholders.m_bThumbDouble = placeholders.m_bScreenCopy = true;
    placeholders.m_bWebpScreen = placeholders.m_bWebpThumb = placeholders.m_bWebpDouble = true;
    for (auto& c : cases) {
        std::vector<IMAGEENTRY> entries;
        for (const std::string& key : c.m_arrKeys)
            entries.push_back({key, key});
        AssignOutputNames(entries, 75, placeholders);
        std::vector<std::string> pictures;
        for (const IMAGEENTRY& entry : entries) {
            pictures.push_back(entry.m_strPictureName);
            for (const std::string* name :
                 {&entry.m_strPictureName, &entry.m_strThumbnailName, &entry.m_strThumbDoubleName,
                  &entry.m_strScreenCopyName, &entry.m_strWebpScreenName, &entry.m_strWebpThumbName,
                  &entry.m_strWebpDoubleName}) {
                EXPECT_LE(name->size(), 255u) << c.m_strLabel;
                EXPECT_EQ(name->find_first_of("\r\n"), std::string::npos) << c.m_strLabel;
            }
        }
        EXPECT_EQ(pictures, c.m_arrPictures) << c.m_strLabel;
    }
}

TEST(OutputNames, AssignedNamesOverTheDerivedOnes) {
    IMAGEENTRY entry{"/p/x.bmp", "/p/x.bmp"};
    EXPECT_EQ(EntryPictureName(entry, 75), "x.jpg");
    EXPECT_EQ(EntryThumbnailName(entry), "thn_x.jpg");
    std::vector<IMAGEENTRY> run = {entry, entry};
    AssignOutputNames(run, 0);
    EXPECT_EQ(EntryPictureName(run[1], 0), "x[1].gif");
    EXPECT_EQ(EntryThumbnailName(run[1]), "thn_x[1].jpg");
}

namespace {

// The text between `before` and the next `after`, from `from` on; empty when missing.
std::string Between(const std::string& text, const std::string& before, const std::string& after,
                    std::size_t& from) {
    std::size_t start = text.find(before, from);
    if (start == std::string::npos)
        return {};
    start += before.size();
    std::size_t end = text.find(after, start);
    if (end == std::string::npos)
        return {};
    from = end;
    return text.substr(start, end - start);
}

int PictureHeight(const std::string& path) {
    int height = 0;
    if (HIMAGE image = InitImageFile(path.c_str())) {
        height = GetHeight(image);
        DeleteImage(image);
    }
    return height;
}

// A style of each layout whose pages name the thumbnail of image k ("T{...}") and its picture
// ("P{...}"), so that a test can follow each image from its page to its files.
struct CLayoutStyle {
    const char* m_strLabel;
    std::map<std::string, std::string> m_mapTemplates;
    // The page that shows thumbnail k (numbered from 1) and the one that shows picture k; a
    // "%" stands for the number. A thumbnail page without one holds every thumbnail in order.
    const char* m_strThumbnailPage;
    const char* m_strPicturePage;
};

std::string PageName(const std::string& pattern, int k) {
    std::string name = pattern;
    if (std::size_t at = name.find('%'); at != std::string::npos)
        name.replace(at, 1, std::to_string(k));
    return name;
}

} // namespace

class OutputNamesRun : public CEngineTest {};

TEST_F(OutputNamesRun, PicturesWithMeetingNamesEachReachTheirOwnFilesAndPages) {
    const CLayoutStyle styles[] = {
        {"index and image pages",
         {{"index.htm", "<MAIN-INDEX-PAGE><INDEX><a LINKTOPAGE>T{THUMBNAIL}</a>"},
          {"page.htm", "<MAIN-INDEX-PAGE><PAGE>P{PICTURE}"}},
         "indexpage%.htm",
         "imagepage%.htm"},
        {"frame list and image pages",
         {{"list.htm", "<FRAME-MAIN-LIST-IMAGE><LIST><BEGINTABLE>T{THUMBNAIL}<ENDTABLE>"},
          {"image.htm", "<FRAME-MAIN-LIST-IMAGE><IMAGE>P{PICTURE}"}},
         "listpage.htm",
         "imagepage%.htm"},
        {"small and large pages",
         {{"small.htm", "<MAIN-SMALL-LARGE><SMALL>T{THUMBNAIL}"},
          {"large.htm", "<MAIN-SMALL-LARGE><LARGE>P{PICTURE}"}},
         "smallpage%.htm",
         "largepage%.htm"},
    };
    // Each source is as wide as the thumbnail box and of a height of its own, so that every
    // file written shows which source it came from.
    const std::vector<std::string> sources = {"twin.jpg", "TWIN.JPG", "pair.jpg",
                                              "pair.png", "a.jpg",    "THN_a.jpg"};
    std::map<std::string, int> heightOf; // source path -> its height
    fs::create_directories(m_temp.Path("src"));
    for (std::size_t k = 0; k < sources.size(); ++k) {
        const std::string path = m_temp.Path("src/" + sources[k]);
        heightOf[path] = 8 * static_cast<int>(k + 1);
        MakePicture(path, 64, heightOf[path], RGB(30 * k, 100, 200));
    }
    for (const CLayoutStyle& style : styles) {
        SCOPED_TRACE(style.m_strLabel);
        CScratchFolder dest;
        CAlbumateSettings settings;
        settings.m_strDestFolder = dest.Path();
        settings.m_strFolderPrefix = "sources";
        settings.m_strMainPageName = "default.htm";
        settings.m_strSourceFolder = m_temp.Path("src");
        settings.m_strStyleFolder = dest.Path("style");
        settings.m_nThumbMaxWidth = 64;
        settings.m_nThumbMaxHeight = 64;
        for (const auto& [name, text] : style.m_mapTemplates)
            WriteText(dest.Path("style/" + name), text);
        CRecordingEngine engine(settings);
        ASSERT_EQ(engine.RunWholePublication(CStopRequest()), ERunResult::kComplete);
        EXPECT_TRUE(engine.m_arrFailedFiles.empty());
        ASSERT_EQ(engine.m_arrImages.size(), sources.size());

        // Follow every image from its pages to its two files.
        std::set<std::string> named;
        // The list page holds every thumbnail in order; the other layouts show one per page.
        const bool onePerPage =
            std::string(style.m_strThumbnailPage).find('%') != std::string::npos;
        const std::string list =
            ReadText(dest.Path("sources/" + std::string(style.m_strThumbnailPage)));
        std::size_t listAt = 0;
        for (int k = 1; k <= static_cast<int>(sources.size()); ++k) {
            const IMAGEENTRY& entry = engine.m_arrImages[static_cast<std::size_t>(k - 1)];
            SCOPED_TRACE(entry.m_strPath);
            std::size_t pageAt = 0;
            const std::string thumbnail =
                onePerPage
                    ? Between(
                          ReadText(dest.Path("sources/" + PageName(style.m_strThumbnailPage, k))),
                          "T{", "}", pageAt)
                    : Between(list, "T{", "}", listAt);
            std::size_t start = 0;
            const std::string picture =
                Between(ReadText(dest.Path("sources/" + PageName(style.m_strPicturePage, k))), "P{",
                        "}", start);
            EXPECT_EQ(thumbnail, entry.m_strThumbnailName);
            EXPECT_EQ(picture, entry.m_strPictureName);
            EXPECT_TRUE(named.insert(thumbnail).second) << thumbnail << " named twice";
            EXPECT_TRUE(named.insert(picture).second) << picture << " named twice";
            EXPECT_EQ(PictureHeight(dest.Path("sources/" + thumbnail)), heightOf[entry.m_strPath]);
            EXPECT_EQ(PictureHeight(dest.Path("sources/" + picture)), heightOf[entry.m_strPath]);
        }
        // The first of each meeting pair keeps the derived names.
        std::set<std::string> seen;
        for (const IMAGEENTRY& entry : engine.m_arrImages) {
            const bool derived = entry.m_strPictureName == PictureName(entry.m_strKey, 75) &&
                                 entry.m_strThumbnailName == ThumbnailName(entry.m_strKey);
            const bool free = !seen.contains(PictureName(entry.m_strKey, 75)) &&
                              !seen.contains(ThumbnailName(entry.m_strKey));
            EXPECT_EQ(derived, free) << entry.m_strPath;
            seen.insert(entry.m_strPictureName);
            seen.insert(entry.m_strThumbnailName);
        }
        // One file per name: nothing was written over.
        std::size_t pictures = 0;
        for (const std::string& name : FolderNames(dest.Path("sources")))
            pictures += name.ends_with(".jpg") ? 1 : 0;
        EXPECT_EQ(pictures, 2 * sources.size());
    }
}

// Sources whose names fill the file system's limit or hold a line break are all published,
// with every extra output a style may ask for.
TEST_F(OutputNamesRun, LongAndBrokenNamesArePublishedWhole) {
    const std::vector<std::string> sources = {std::string(251, 'x') + ".jpg",
                                              std::string(250, 'x') + "y.jpg", "two\nlines.jpg"};
    fs::create_directories(m_temp.Path("src"));
    for (const std::string& name : sources)
        MakePicture(m_temp.Path("src/" + name), 64, 48, RGB(200, 40, 40));
    CScratchFolder dest;
    CAlbumateSettings settings;
    settings.m_strDestFolder = dest.Path();
    settings.m_strFolderPrefix = "sources";
    settings.m_strMainPageName = "default.htm";
    settings.m_strSourceFolder = m_temp.Path("src");
    settings.m_strStyleFolder = dest.Path("style");
    WriteText(dest.Path("style/index.htm"),
              "<MAIN-INDEX-PAGE><INDEX><a LINKTOPAGE>{THUMBNAIL}{THUMBDOUBLE}{WEBPTHUMB}</a>");
    WriteText(dest.Path("style/page.htm"),
              "<MAIN-INDEX-PAGE><PAGE>{PICTURE}{SCREENCOPY}{WEBPSCREEN}{WEBPDOUBLE}");
    CRecordingEngine engine(settings);
    ASSERT_EQ(engine.RunWholePublication(CStopRequest()), ERunResult::kComplete);
    EXPECT_TRUE(engine.m_arrFailedFiles.empty());
    ASSERT_EQ(engine.m_arrImages.size(), sources.size());
    for (const IMAGEENTRY& entry : engine.m_arrImages) {
        EXPECT_TRUE(Exists(dest.Path("sources/" + entry.m_strPictureName)))
            << entry.m_strPictureName;
        EXPECT_TRUE(Exists(dest.Path("sources/" + entry.m_strThumbnailName)))
            << entry.m_strThumbnailName;
    }
}
