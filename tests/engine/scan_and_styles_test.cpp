// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/style_folders.h"
#include "engine/text_case.h"

#include "tests/engine/engine_fixture.h"

#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;

// Lays out small folder trees in scratch folders, runs one engine step or style helper on them,
// and compares the resulting list, files or run result with what is expected. The scan tests fix
// which names count as pictures and in what order; the style tests fix how style folders are
// recognised and which of their files reach the pages folder. The last test runs a whole
// publication, where an unreadable source must be told apart from an empty one. The engine works
// on the caller's settings object, so that object has to outlive it.
TEST(ScanSourceFolder, AcceptsImageNamesAndKeepsBothForms) {
    CScratchFolder temp;
    for (const char* name :
         {"Photo.JPG", "photo.jpeg", "scan.TIF", "logo.Targa", "photo.jpg.txt", "readme",
          "movie.avi", "thn_photo.jpg", "THN_photo.jpg", "Thn_photo.jpg", ".hidden.png",
          "IMG_0001.HEIC", "x.avif", "y.WebP", "x.heic.txt", "pic.heif", "pic.hif", "thn_z.webp"})
        WriteText(temp.Path("src/" + std::string(name)), "");
    // A folder with a picture's name: neither it nor the picture inside may be listed, as the scan
    // takes files of the source folder itself.
    fs::create_directory(temp.Path("src/pictures.jpg"));
    WriteText(temp.Path("src/pictures.jpg/inner.jpg"), "");

    CAlbumateSettings settings;
    settings.m_strSourceFolder = temp.Path("src");
    CAlbumateEngine engine(settings);
    // A leftover entry shows that a scan replaces the list instead of adding to it.
    engine.m_arrImages.push_back({"stale", "stale"});
    engine.ScanSourceFolder();

    std::vector<std::string> names, keys;
    for (const IMAGEENTRY& entry : engine.m_arrImages) {
        names.push_back(std::string(fs::path(entry.m_strPath).filename()));
        keys.push_back(entry.m_strKey);
    }
    // The order ignores case, so "logo.Targa" comes before "Photo.JPG", and "photo.jpeg" before
    // that because 'e' sorts before 'g'. Only the lower-case prefix "thn_" excludes a file; "THN_"
    // and "Thn_" stay. The last extension decides, which drops "photo.jpg.txt".
    EXPECT_EQ(names,
              (std::vector<std::string>{".hidden.png", "IMG_0001.HEIC", "logo.Targa", "photo.jpeg",
                                        "Photo.JPG", "pic.heif", "pic.hif", "scan.TIF",
                                        "THN_photo.jpg", "Thn_photo.jpg", "x.avif", "y.WebP"}));
    // The path keeps the case found on disk, while the key is the whole path in lower case,
    // folders included.
    EXPECT_EQ(engine.m_arrImages[4].m_strPath, temp.Path("src/Photo.JPG"));
    EXPECT_EQ(engine.m_arrImages[4].m_strKey, LowerAscii(temp.Path("src/Photo.JPG")));
    EXPECT_EQ(engine.m_arrImages[1].m_strKey, LowerAscii(temp.Path("src/IMG_0001.HEIC")));
}

TEST(ScanSourceFolder, MissingFolderGivesAnEmptyList) {
    CAlbumateSettings settings;
    settings.m_strSourceFolder = "/nonexistent/folder";
    CAlbumateEngine engine(settings);
    // The scan alone reports nothing for a missing folder; the result of a whole run does.
    engine.ScanSourceFolder();
    EXPECT_TRUE(engine.m_arrImages.empty());
}

TEST(StyleFolders, NamesAndListing) {
    // "###Blue.old" loses its extension and then three characters, giving "Blue". "My###Style"
    // loses "My#", which leaves "##Style".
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

    CScratchFolder temp;
    // Frames is created first but must be listed second, as styles are sorted by name. The plain
    // file "###NotAFolder" must not appear although its name fits.
    for (const char* folder : {"###Frames", "###Classic", "$$$Previews", "Other"})
        fs::create_directory(temp.Path(folder));
    WriteText(temp.Path("###NotAFolder"), "");
    auto styles = ListStyles(temp.Path());
    ASSERT_EQ(styles.size(), 2u);
    EXPECT_EQ(styles[0].m_strName, "Classic");
    EXPECT_EQ(styles[0].m_strPath, temp.Path("###Classic"));
    EXPECT_EQ(styles[1].m_strName, "Frames");

    EXPECT_EQ(FindStyleBackground(temp.Path("###Classic")), "");
    // This folder shares the base name but must not be taken; the file is found whatever the case
    // of its name.
    fs::create_directory(temp.Path("###Classic/background.d"));
    WriteText(temp.Path("###Classic/Background.GIF"), "");
    EXPECT_EQ(FindStyleBackground(temp.Path("###Classic")), temp.Path("###Classic/Background.GIF"));
}

TEST(CopyStyleResources, CopiesFilesOnlyAndReplaces) {
    CScratchFolder temp;
    CAlbumateSettings settings;
    settings.m_strStyleFolder = temp.Path("style");
    settings.m_strPagesFolder = temp.Path("pages");
    WriteText(temp.Path("style/main.htm"), "template");
    WriteText(temp.Path("style/thn_a.jpg"), "style file");
    WriteText(temp.Path("style/sub/inner.css"), "never copied");
    WriteText(temp.Path("pages/thn_a.jpg"), "converted image");
    CAlbumateEngine engine(settings);
    engine.CopyStyleResources();
    // The subfolder is missing from the result as well as its file, and the style's thn_a.jpg has
    // replaced the converted one.
    EXPECT_EQ(FolderNames(temp.Path("pages")), (std::vector<std::string>{"main.htm", "thn_a.jpg"}));
    EXPECT_EQ(ReadText(temp.Path("pages/thn_a.jpg")), "style file");
    EXPECT_TRUE(engine.m_arrFailedFiles.empty());

    settings.m_strStyleFolder = temp.Path("missing");
    engine.CopyStyleResources();
    EXPECT_TRUE(engine.m_arrFailedFiles.empty()) << "a missing style copies nothing";
}

TEST(CopyStyleResources, OnlyRegularFilesOfTheStyleItselfArePublished) {
    CScratchFolder temp;
    CAlbumateSettings settings;
    settings.m_strStyleFolder = temp.Path("style");
    settings.m_strPagesFolder = temp.Path("pages");
    std::filesystem::create_directories(temp.Path("pages"));
    WriteText(temp.Path("secret"), "stands for a file no style may publish");
    WriteText(temp.Path("style/site.css"), "css");
    WriteText(temp.Path("style/sub/inner.png"), "inner");
    struct CEntry {
        const char* m_szName;
        std::string m_strLinkTo; // empty: a FIFO
    };
    // What counts is where a link finally leads, not how its text begins: "sneaky.css" starts with
    // the style's path yet ends outside it. A link to a file in a subfolder is published, although
    // the subfolder itself is not copied.
    const CEntry entries[] = {
        {"shadow.txt", temp.Path("secret")},
        {"sneaky.css", temp.Path("style/../secret")},
        {"dangling.gif", temp.Path("style/none")},
        {"alias.css", temp.Path("style/site.css")},
        {"relative.css", "site.css"},
        {"deeper.png", temp.Path("style/sub/inner.png")},
        {"fifo.htm", ""},
        {"background.gif", temp.Path("secret")},
    };
    for (const CEntry& e : entries) {
        const std::string path = temp.Path("style/") + e.m_szName;
        // Opening a FIFO for reading can block until a writer appears, so a copy that did not
        // check the file type first could hang here.
        if (e.m_strLinkTo.empty())
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        else
            std::filesystem::create_symlink(e.m_strLinkTo, path);
    }
    CAlbumateEngine engine(settings);
    engine.CopyStyleResources();
    EXPECT_EQ(FolderNames(temp.Path("pages")),
              (std::vector<std::string>{"alias.css", "deeper.png", "relative.css", "site.css"}));
    // symlink_status does not follow links, so this proves the pages folder received real copies
    // rather than links into the style.
    for (const std::string& name : FolderNames(temp.Path("pages")))
        EXPECT_TRUE(std::filesystem::is_regular_file(
            std::filesystem::symlink_status(temp.Path("pages/" + name))));
    EXPECT_EQ(ReadText(temp.Path("pages/alias.css")), "css");
    // Entries left out on purpose do not count as failed copies.
    EXPECT_TRUE(engine.m_arrFailedFiles.empty());
    // Nor does a background that leads out of the style become the default one.
    EXPECT_EQ(FindStyleBackground(temp.Path("style")), "");
}

TEST(RunWholePublication, ASourceThatCannotBeListedIsNotAnEmptyOne) {
    CScratchFolder temp;
    WriteText(temp.Path("a file"), "");
    std::filesystem::create_directories(temp.Path("empty"));
    WriteText(temp.Path("style/main.htm"), "<MAIN-INDEX-PAGE><MAIN><html></html>\n");
    struct CCase {
        std::string m_strSource;
        ERunResult m_eResult;
    } cases[] = {{temp.Path("missing"), ERunResult::kSourceUnreadable},
                 {temp.Path("a file"), ERunResult::kSourceUnreadable},
                 {temp.Path("empty"), ERunResult::kComplete}};
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.m_strSource);
        // A new destination for each case, so that the names found there come from this run alone.
        CScratchFolder dest;
        CAlbumateSettings settings;
        settings.m_strSourceFolder = c.m_strSource;
        settings.m_strDestFolder = dest.Path();
        settings.m_strStyleFolder = temp.Path("style");
        settings.m_strFolderPrefix = "sources";
        settings.m_strMainPageName = "default.htm";
        CAlbumateEngine engine(settings);
        EXPECT_EQ(engine.RunWholePublication(CStopRequest()), c.m_eResult);
        // An empty source still gives a main page and a pages folder. For an unreadable one the
        // destination must stay empty, so the source has to be checked before any output folder is
        // made.
        if (c.m_eResult == ERunResult::kComplete)
            EXPECT_EQ(FolderNames(dest.Path()),
                      (std::vector<std::string>{"default.htm", "sources"}));
        else
            EXPECT_TRUE(FolderNames(dest.Path()).empty()) << "nothing is created";
    }
}
