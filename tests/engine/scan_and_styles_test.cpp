// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/style_folders.h"
#include "engine/text_case.h"

#include "tests/engine/engine_fixture.h"

#include <filesystem>

namespace fs = std::filesystem;

TEST(ScanSourceFolder, AcceptsImageNamesAndKeepsBothForms) {
    CTempFolder temp;
    for (const char* name :
         {"Photo.JPG", "photo.jpeg", "scan.TIF", "logo.Targa", "photo.jpg.txt", "readme",
          "movie.avi", "thn_photo.jpg", "THN_photo.jpg", "Thn_photo.jpg", ".hidden.png"})
        WriteText(temp.Path("src/" + std::string(name)), "");
    fs::create_directory(temp.Path("src/pictures.jpg"));
    WriteText(temp.Path("src/pictures.jpg/inner.jpg"), "");

    CAlbumateSettings settings;
    settings.m_strSourceFolder = temp.Path("src");
    CAlbumateEngine engine(settings);
    engine.m_arrImages.push_back({"stale", "stale"});
    engine.ScanSourceFolder();

    std::vector<std::string> names, keys;
    for (const IMAGEENTRY& entry : engine.m_arrImages) {
        names.push_back(std::string(fs::path(entry.m_strPath).filename()));
        keys.push_back(entry.m_strKey);
    }
    EXPECT_EQ(names,
              (std::vector<std::string>{".hidden.png", "logo.Targa", "photo.jpeg", "Photo.JPG",
                                        "scan.TIF", "THN_photo.jpg", "Thn_photo.jpg"}));
    EXPECT_EQ(engine.m_arrImages[3].m_strPath, temp.Path("src/Photo.JPG"));
    EXPECT_EQ(engine.m_arrImages[3].m_strKey, LowerAscii(temp.Path("src/Photo.JPG")));
}

TEST(ScanSourceFolder, MissingFolderGivesAnEmptyList) {
    CAlbumateSettings settings;
    settings.m_strSourceFolder = "/nonexistent/folder";
    CAlbumateEngine engine(settings);
    engine.ScanSourceFolder();
    EXPECT_TRUE(engine.m_arrImages.empty());
}

TEST(StyleFolders, NamesAndListing) {
    struct {
        const char* folder;
        bool style;
        const char* shown;
    } cases[] = {
        {"###Classic", true, "Classic"},
        {"###Blue.old", true, "Blue"},
        {"My###Style", true, "##Style"}, // three characters are cut, wherever "###" stands
        {"Blue.###", false, ""},         // the extension is dropped before looking
        {"Plain", false, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsStyleFolderName(c.folder), c.style) << c.folder;
        if (c.style) {
            EXPECT_EQ(StyleShownName(c.folder), c.shown) << c.folder;
        }
    }

    CTempFolder temp;
    for (const char* folder : {"###Frames", "###Classic", "$$$Previews", "Other"})
        fs::create_directory(temp.Path(folder));
    WriteText(temp.Path("###NotAFolder"), "");
    auto styles = ListStyles(temp.Path());
    ASSERT_EQ(styles.size(), 2u);
    EXPECT_EQ(styles[0].m_strName, "Classic");
    EXPECT_EQ(styles[0].m_strPath, temp.Path("###Classic"));
    EXPECT_EQ(styles[1].m_strName, "Frames");

    EXPECT_EQ(FindStyleBackground(temp.Path("###Classic")), "");
    fs::create_directory(temp.Path("###Classic/background.d"));
    WriteText(temp.Path("###Classic/Background.GIF"), "");
    EXPECT_EQ(FindStyleBackground(temp.Path("###Classic")), temp.Path("###Classic/Background.GIF"));
}

TEST(CopyStyleResources, CopiesFilesOnlyAndReplaces) {
    CTempFolder temp;
    CAlbumateSettings settings;
    settings.m_strStyleFolder = temp.Path("style");
    settings.m_strPagesFolder = temp.Path("pages");
    WriteText(temp.Path("style/main.htm"), "template");
    WriteText(temp.Path("style/thn_a.jpg"), "style file");
    WriteText(temp.Path("style/sub/inner.css"), "never copied");
    WriteText(temp.Path("pages/thn_a.jpg"), "converted image");
    CAlbumateEngine engine(settings);
    engine.CopyStyleResources();
    EXPECT_EQ(FolderNames(temp.Path("pages")), (std::vector<std::string>{"main.htm", "thn_a.jpg"}));
    EXPECT_EQ(ReadText(temp.Path("pages/thn_a.jpg")), "style file");
    EXPECT_TRUE(engine.m_arrFailedFiles.empty());

    settings.m_strStyleFolder = temp.Path("missing");
    engine.CopyStyleResources();
    EXPECT_TRUE(engine.m_arrFailedFiles.empty()) << "a missing style copies nothing";
}
