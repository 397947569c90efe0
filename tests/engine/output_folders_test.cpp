// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/engine/engine_fixture.h"

#include <filesystem>

namespace {

struct CPrepared {
    std::string pages, prefix, mainPath, mainName, ext;
};

CPrepared Prepare(const std::string& dest, const std::string& prefix, const std::string& main) {
    CAlbumateSettings settings;
    settings.m_strDestFolder = dest;
    settings.m_strFolderPrefix = prefix;
    settings.m_strMainPageName = main;
    CAlbumateEngine engine(settings);
    engine.PrepareOutputFolders();
    return {settings.m_strPagesFolder, settings.m_strFolderPrefix, settings.m_strMainPagePath,
            settings.m_strMainPageName, settings.m_strPageExt};
}

} // namespace

TEST(OutputFolders, FirstAndSecondPublication) {
    CTempFolder temp;
    CPrepared first = Prepare(temp.Path(), "sources", "default.htm");
    EXPECT_EQ(first.pages, temp.Path("sources"));
    EXPECT_EQ(first.prefix, "sources");
    EXPECT_EQ(first.mainPath, temp.Path("default.htm"));
    EXPECT_EQ(first.mainName, "default.htm");
    EXPECT_EQ(first.ext, ".htm");
    EXPECT_TRUE(std::filesystem::is_directory(first.pages));

    WriteText(first.mainPath, "first");
    CPrepared second = Prepare(temp.Path(), "sources", "default.htm");
    EXPECT_EQ(second.prefix, "sources[1]");
    EXPECT_EQ(second.mainName, "default[1].htm");
    EXPECT_EQ(ReadText(first.mainPath), "first");

    // The main page is numbered only against files that exist: none was written this time.
    CPrepared third = Prepare(temp.Path(), "sources", "default.htm");
    EXPECT_EQ(third.prefix, "sources[2]");
    EXPECT_EQ(third.mainName, "default[1].htm");
}

TEST(OutputFolders, NumberingRules) {
    CTempFolder temp;
    WriteText(temp.Path("sources"), "a file takes the name too");
    EXPECT_EQ(Prepare(temp.Path(), "sources", "gallery.html").prefix, "sources[1]");

    std::filesystem::create_directory(temp.Path("my.pics"));
    EXPECT_EQ(Prepare(temp.Path(), "my.pics", "x.htm").prefix, "my[1].pics");

    std::filesystem::create_directory(temp.Path(".hidden"));
    EXPECT_EQ(Prepare(temp.Path(), ".hidden", "x.htm").prefix, ".hidden[1]");

    // The destination itself and its parent are never taken as the pages folder.
    EXPECT_EQ(Prepare(temp.Path(), ".", "x.htm").prefix, ".[1]");
    EXPECT_EQ(Prepare(temp.Path(), "..", "x.htm").prefix, ".[1].");

    CPrepared html = Prepare(temp.Path(), "p", "gallery.html");
    EXPECT_EQ(html.ext, ".html");
}

TEST(OutputFolders, MakeUniquePathAndSetPageExtension) {
    CTempFolder temp;
    CAlbumateSettings settings;
    settings.m_strPageExt = ".html";
    CAlbumateEngine engine(settings);
    WriteText(temp.Path("a.b.htm"), "");
    WriteText(temp.Path("a.b[1].htm"), "");
    EXPECT_EQ(engine.MakeUniquePath(temp.Path("a.b.htm")), temp.Path("a.b[2].htm"));
    EXPECT_EQ(engine.MakeUniquePath(temp.Path("free")), temp.Path("free"));

    struct {
        const char* path;
        const char* result;
    } cases[] = {
        {"/d/sources/indexpage1.htm", "/d/sources/indexpage1.html"},
        {"/d/default[1].htm", "/d/default[1].html"},
        {"/d.x/sources/page", "/d.x/sources/page.html"}, // the folder's dot is not touched
    };
    for (const auto& c : cases) {
        std::string path = c.path;
        engine.SetPageExtension(path);
        EXPECT_EQ(path, c.result);
    }
}
