// SPDX-License-Identifier: GPL-3.0-or-later
// The date taken and the camera, read from EXIF blocks written into small JPEG files at test
// time: the texts as pages show them, hostile texts kept harmless, and no GPS position ever in
// a gallery.
#include "engine/camera_data.h"
#include "engine/layout_tags.h"
#include "tests/engine/engine_fixture.h"
#include "tests/engine/exif_fixture.h"

#include <libexif/exif-data.h>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// Runs ReadCameraData on small pictures directly, and then has the engine publish a source whose
// style page names the camera placeholders or leaves them out. The run tests write style and
// source first, scan, publish, and then look at the page, the picture's facts or the files on
// disk. HasGps asks libexif itself rather than the engine, and answers false for a file without
// EXIF data too.
bool HasGps(const std::string& path) {
    ExifData* data = exif_data_new_from_file(path.c_str());
    if (!data)
        return false;
    const bool gps = data->ifd[EXIF_IFD_GPS]->count > 0;
    exif_data_unref(data);
    return gps;
}

} // namespace

TEST(CameraData, ReadFromTheFilesExifBlock) {
    struct CCase {
        const char* m_pszName;
        CExifFields m_fields;
        std::string m_strDate;
        std::string m_strCamera;
    };
    const std::string longText(5000, 'x');
    // Seconds are dropped, not rounded, and a date of zeros or one written with dashes gives an
    // empty text. The make is left out when the model already starts with its first word: "NIKON
    // CORPORATION" and "NIKON D850" give "NIKON D850", while "Apple" and "iPhone 12" are joined by
    // a space.
    const CCase cases[] = {
        {"make repeated by the model",
         {"Canon", "Canon EOS 5D", "2024:07:14 18:05:33"},
         "2024-07-14 18:05",
         "Canon EOS 5D"},
        {"model led by the make's first word",
         {"NIKON CORPORATION", "NIKON D850", ""},
         "",
         "NIKON D850"},
        {"make and model apart",
         {"Apple", "iPhone 12", "2021:01:02 03:04:05"},
         "2021-01-02 03:04",
         "Apple iPhone 12"},
        {"padding and control characters",
         {"  FUJIFILM \t ", "X-T4\x01  ", ""},
         "",
         "FUJIFILM X-T4"},
        {"a clock never set", {"", "", "0000:00:00 00:00:00"}, "", ""},
        {"not a date", {"", "", "2024-07-14 18:05:33"}, "", ""},
        {"model alone", {"", "Model only", ""}, "", "Model only"},
        {"overlong texts are cut", {longText, "", ""}, "", longText.substr(0, kCameraTextLimit)},
    };
    CScratchFolder folder;
    for (const CCase& c : cases) {
        const std::string path = folder.Path("photo.jpg");
        MakeJpegWithExif(path, c.m_fields);
        const CCameraData camera = ReadCameraData(path);
        EXPECT_EQ(camera.m_strDateTaken, c.m_strDate) << c.m_pszName;
        EXPECT_EQ(camera.m_strCamera, c.m_strCamera) << c.m_pszName;
    }
}

TEST(CameraData, FilesWithoutABlockGiveEmptyTexts) {
    CScratchFolder folder;
    MakePicture(folder.Path("plain.jpg"), 8, 8, RGB(1, 2, 3));
    MakePicture(folder.Path("plain.bmp"), 8, 8, RGB(1, 2, 3));
    using namespace std::string_literals;
    // The s suffix keeps the zero bytes, where a plain literal would end at the first one. The
    // literal is split before "Exif" because E is a hex digit and would join the \x10 escape. The
    // block declares 16 bytes, its two length bytes included, but only 15 follow.
    WriteText(folder.Path("broken.jpg"), "\xFF\xD8\xFF\xE1\x00\x10"
                                         "Exif\0\0 broken"s);
    for (const char* name : {"plain.jpg", "plain.bmp", "broken.jpg", "missing.jpg"}) {
        const CCameraData camera = ReadCameraData(folder.Path(name));
        EXPECT_EQ(camera.m_strDateTaken, "") << name;
        EXPECT_EQ(camera.m_strCamera, "") << name;
    }
}

class CameraPlaceholders : public CEngineTest {};

TEST_F(CameraPlaceholders, PagesShowThemEscapedAndTheGalleryHoldsNoPosition) {
    fs::create_directories(m_temp.Path("src"));
    m_settings.m_strSourceFolder = m_temp.Path("src");
    m_settings.m_strStyleFolder = m_temp.Path("style");
    m_engine.m_nConversionThreads = 1;
    WriteText(m_temp.Path("style/p.htm"), "<MAIN-INDEX-PAGE><PAGE>DATETAKEN|CAMERAMODEL");
    MakeJpegWithExif(
        m_temp.Path("src/a.jpg"),
        {"<script>alert(1)</script>", "\"M\" & 'LINKTOMAINPAGE'", "2020:02:29 23:59:59", true});
    // Without a position in the source, the search for one in the gallery below would pass without
    // proving anything.
    ASSERT_TRUE(HasGps(m_temp.Path("src/a.jpg"))) << "the fixture carries a position";
    m_engine.ScanSourceFolder();
    ASSERT_EQ(m_engine.RunPublication(), ERunResult::kComplete);
    // All letters of LINKTOMAINPAGE after the L are written as character references, so the page
    // shows the name but its text no longer contains a placeholder to replace.
    EXPECT_EQ(Page("imagepage1.htm"),
              "2020-02-29 23:59|&lt;script&gt;alert(1)&lt;/script&gt; &quot;M&quot; &amp; "
              "&#39;L&#73;&#78;&#75;&#84;&#79;&#77;&#65;&#73;&#78;&#80;&#65;&#71;&#69;&#39;");
    // The walk covers the whole scratch folder, not just the published pages, and skips only the
    // source, whose picture rightly keeps its position.
    for (const auto& entry : fs::recursive_directory_iterator(m_temp.Path())) {
        if (entry.is_regular_file() && !entry.path().string().starts_with(m_temp.Path("src"))) {
            EXPECT_FALSE(HasGps(entry.path().string())) << entry.path();
        }
    }
}

// The picture carries a make, a model and a valid date, so the empty facts after the run come from
// the style page, which names neither DATETAKEN nor CAMERAMODEL.
TEST_F(CameraPlaceholders, AStyleWithoutThePlaceholdersReadsNoCameraData) {
    fs::create_directories(m_temp.Path("src"));
    m_settings.m_strSourceFolder = m_temp.Path("src");
    m_settings.m_strStyleFolder = m_temp.Path("style");
    m_engine.m_nConversionThreads = 1;
    WriteText(m_temp.Path("style/p.htm"), "<MAIN-INDEX-PAGE><PAGE>PICTURE");
    MakeJpegWithExif(m_temp.Path("src/a.jpg"), {"Canon", "Canon EOS 5D", "2024:07:14 18:05:33"});
    m_engine.ScanSourceFolder();
    ASSERT_EQ(m_engine.RunPublication(), ERunResult::kComplete);
    EXPECT_EQ(m_engine.m_arrImages[0].m_facts.m_strCamera, "");
    EXPECT_EQ(m_engine.m_arrImages[0].m_facts.m_strDateTaken, "");
}
