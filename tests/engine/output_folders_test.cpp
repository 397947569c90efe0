// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/engine/engine_fixture.h"

#include <filesystem>
#include <memory>
#include <set>
#include <thread>

namespace {

// Checks how an engine claims its place in a destination folder and what a run leaves there.
// PrepareOutputFolders numbers past names already taken, creates the pages folder and holds the
// main page's name with a placeholder page. It reports the chosen names through the settings
// object the engine was built on, so tests read them there. A run puts the real pages in place,
// and a placeholder that was never used goes away with its engine, while the pages folder stays.
struct CPrepared {
    std::string pages, prefix, mainPath, mainName, ext;
};

// The engine ends with this call and gives the main page's name back, but its pages folder
// remains. Repeated calls therefore count the folder up, while the main page keeps its name until
// a test writes a file there.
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
    CScratchFolder temp;
    CPrepared first = Prepare(temp.Path(), "sources", "default.htm");
    EXPECT_EQ(first.pages, temp.Path("sources"));
    EXPECT_EQ(first.prefix, "sources");
    EXPECT_EQ(first.mainPath, temp.Path("default.htm"));
    EXPECT_EQ(first.mainName, "default.htm");
    EXPECT_EQ(first.ext, ".htm");
    EXPECT_TRUE(std::filesystem::is_directory(first.pages));

    // Stands for the page of a finished run; without it the name would be free again for the
    // second call.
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
    CScratchFolder temp;
    WriteText(temp.Path("sources"), "a file takes the name too");
    EXPECT_EQ(Prepare(temp.Path(), "sources", "gallery.html").prefix, "sources[1]");

    // The number goes before the last dot, except when that dot begins the name, as in .hidden.
    std::filesystem::create_directory(temp.Path("my.pics"));
    EXPECT_EQ(Prepare(temp.Path(), "my.pics", "x.htm").prefix, "my[1].pics");

    std::filesystem::create_directory(temp.Path(".hidden"));
    EXPECT_EQ(Prepare(temp.Path(), ".hidden", "x.htm").prefix, ".hidden[1]");

    // The destination itself and its parent are never taken as the pages folder.
    EXPECT_EQ(Prepare(temp.Path(), ".", "x.htm").prefix, ".[1]");
    // The last dot of ".." is its second character, so the number lands between the two.
    EXPECT_EQ(Prepare(temp.Path(), "..", "x.htm").prefix, ".[1].");

    CPrepared html = Prepare(temp.Path(), "p", "gallery.html");
    EXPECT_EQ(html.ext, ".html");
}

TEST(OutputFolders, MakeUniquePathAndSetPageExtension) {
    CScratchFolder temp;
    CAlbumateSettings settings;
    settings.m_strPageExt = ".html";
    CAlbumateEngine engine(settings);
    WriteText(temp.Path("a.b.htm"), "");
    WriteText(temp.Path("a.b[1].htm"), "");
    // Both the plain name and [1] are taken, so 2 is the first free number. A path that is free
    // comes back unchanged.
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
    // The path is edited in place: an extension is replaced by the one in the settings, and a name
    // without one gets it appended.
    for (const auto& c : cases) {
        std::string path = c.path;
        engine.SetPageExtension(path);
        EXPECT_EQ(path, c.result);
    }
}

TEST(OutputFolders, TheMainPageNameIsHeldByACompletePageUntilGivenBack) {
    CScratchFolder temp;
    CAlbumateSettings a, b;
    for (CAlbumateSettings* s : {&a, &b}) {
        s->m_strDestFolder = temp.Path();
        s->m_strFolderPrefix = "sources";
        s->m_strMainPageName = "default.htm";
    }
    // Held by pointer so that the engine can be destroyed halfway through the test.
    auto first = std::make_unique<CAlbumateEngine>(a);
    first->PrepareOutputFolders();
    // Nothing is written yet, but the name is taken: a second publisher gets its own.
    const std::string placeholder = ReadText(a.m_strMainPagePath);
    EXPECT_TRUE(placeholder.starts_with("<!DOCTYPE html>")) << placeholder;
    EXPECT_TRUE(placeholder.ends_with("</html>\n")) << placeholder;
    CAlbumateEngine second(b);
    // The second engine meets the placeholder and the folder of the first, which is still alive,
    // and has to number past both.
    second.PrepareOutputFolders();
    EXPECT_EQ(b.m_strMainPageName, "default[1].htm");
    EXPECT_EQ(b.m_strFolderPrefix, "sources[1]");

    // Preparing again gives the unused name back before taking one.
    a.m_strMainPageName = "default.htm";
    // The first call wrote the names it took into these settings, so the wished ones are set
    // again.
    a.m_strFolderPrefix = "sources";
    first->PrepareOutputFolders();
    EXPECT_EQ(a.m_strMainPageName, "default.htm");
    // Only the page name is given back. The folders sources and sources[1] both still exist, so
    // the next one is sources[2].
    EXPECT_EQ(a.m_strFolderPrefix, "sources[2]");
    // So does an engine that never ran.
    first.reset();
    // The second engine is still alive, so its placeholder must survive the end of the first.
    EXPECT_FALSE(Exists(a.m_strMainPagePath));
    EXPECT_TRUE(Exists(b.m_strMainPagePath));
    EXPECT_EQ(FolderNames(temp.Path()),
              (std::vector<std::string>{"default[1].htm", "sources", "sources[1]", "sources[2]"}));
}

TEST(OutputFolders, ManyEnginesAtOnceNeverShareANameOrFolder) {
    CScratchFolder temp;
    constexpr int kEngines = 8;
    // Made at full size at once: the engines refer to these elements, and a vector that grew later
    // would move them away.
    std::vector<CAlbumateSettings> settings(kEngines);
    std::vector<std::unique_ptr<CAlbumateEngine>> engines;
    for (CAlbumateSettings& s : settings) {
        s.m_strDestFolder = temp.Path();
        s.m_strFolderPrefix = "sources";
        s.m_strMainPageName = "default.htm";
        engines.push_back(std::make_unique<CAlbumateEngine>(s));
    }
    std::vector<std::thread> threads;
    // Each thread uses its engine through a reference into the vector, which must stay unchanged
    // until all threads are joined.
    for (auto& engine : engines)
        threads.emplace_back([&engine] { engine->PrepareOutputFolders(); });
    for (std::thread& thread : threads)
        thread.join();
    std::set<std::string> pages, folders;
    for (const CAlbumateSettings& s : settings) {
        // insert reports false for a path already in the set, so two engines with the same page or
        // folder fail here.
        EXPECT_TRUE(pages.insert(s.m_strMainPagePath).second) << s.m_strMainPagePath;
        EXPECT_TRUE(folders.insert(s.m_strPagesFolder).second) << s.m_strPagesFolder;
        EXPECT_TRUE(std::filesystem::is_directory(s.m_strPagesFolder));
        EXPECT_TRUE(std::filesystem::is_regular_file(s.m_strMainPagePath));
    }
}

TEST(OutputFolders, PlantedLinksAreNumberedPastAndNeverFollowed) {
    CScratchFolder temp;
    WriteText(temp.Path("outside/secret"), "secret");
    std::filesystem::create_directories(temp.Path("dest"));
    std::filesystem::create_symlink(temp.Path("outside/secret"), temp.Path("dest/default.htm"));
    // This link leads nowhere. A check that followed links would find the name free, and a write
    // through it would create outside/none. The name counts as taken, so the page becomes
    // default[2].htm.
    std::filesystem::create_symlink(temp.Path("outside/none"), temp.Path("dest/default[1].htm"));
    std::filesystem::create_symlink(temp.Path("outside"), temp.Path("dest/sources"));
    CPrepared prepared = Prepare(temp.Path("dest"), "sources", "default.htm");
    EXPECT_EQ(prepared.mainName, "default[2].htm");
    EXPECT_EQ(prepared.prefix, "sources[1]");
    EXPECT_EQ(ReadText(temp.Path("outside/secret")), "secret");
    // Neither a pages folder nor a page was made through the planted links.
    EXPECT_EQ(FolderNames(temp.Path("outside")), (std::vector<std::string>{"secret"}));
}

namespace {

// Sets up a run over an empty source folder, which still yields indexpage1.htm. The style starts
// with an index template only, so a test that wants a main page adds main.htm before the engine
// runs.
class RunOutput : public ::testing::Test {
  protected:
    RunOutput() {
        m_settings.m_strSourceFolder = m_temp.Path("src");
        m_settings.m_strDestFolder = m_temp.Path("dest");
        m_settings.m_strStyleFolder = m_temp.Path("style");
        m_settings.m_strFolderPrefix = "sources";
        m_settings.m_strMainPageName = "default.htm";
        std::filesystem::create_directories(m_temp.Path("src"));
        std::filesystem::create_directories(m_temp.Path("dest"));
        WriteText(m_temp.Path("style/index.htm"), "<MAIN-INDEX-PAGE><INDEX>index");
        WriteText(m_temp.Path("outside"), "outside");
    }
    CScratchFolder m_temp;
    CAlbumateSettings m_settings;
};

} // namespace

TEST_F(RunOutput, LinksPlantedDuringTheRunAreReplacedNotFollowed) {
    // The leading markers name the layout and the page this template is for. They do not reach the
    // output, which is just "main".
    WriteText(m_temp.Path("style/main.htm"), "<MAIN-INDEX-PAGE><MAIN>main");
    CAlbumateEngine engine(m_settings);
    engine.PrepareOutputFolders();
    engine.ScanSourceFolder();
    // Someone with write access to the destination swaps the reserved name and a page name
    // for links to a file of theirs.
    std::filesystem::remove(m_settings.m_strMainPagePath);
    std::filesystem::create_symlink(m_temp.Path("outside"), m_settings.m_strMainPagePath);
    std::filesystem::create_symlink(m_temp.Path("outside"),
                                    m_settings.m_strPagesFolder + "/indexpage1.htm");
    EXPECT_EQ(engine.RunPublication(), ERunResult::kComplete);
    EXPECT_EQ(ReadText(m_temp.Path("outside")), "outside");
    // symlink_status looks at the entry itself. Asking is_regular_file about the path would follow
    // a link and also accept one that leads to the outside file.
    for (const std::string& page :
         {m_settings.m_strMainPagePath, m_settings.m_strPagesFolder + "/indexpage1.htm"})
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(page)))
            << page;
    EXPECT_EQ(ReadText(m_settings.m_strMainPagePath), "main");
}

TEST_F(RunOutput, ARunWithoutAMainPageLeavesNoPlaceholder) {
    CAlbumateEngine engine(m_settings);
    // This call prepares the folders itself, so the paths in the settings are filled in only once
    // it returns.
    EXPECT_EQ(engine.RunWholePublication(CStopRequest()), ERunResult::kComplete);
    EXPECT_EQ(engine.m_nTemplatesUsed, 1);
    // The engine is still alive here, so it is the run, and not the destructor, that has removed
    // the placeholder.
    EXPECT_FALSE(Exists(m_settings.m_strMainPagePath));
    EXPECT_TRUE(Exists(m_settings.m_strPagesFolder + "/indexpage1.htm"));
}

TEST_F(RunOutput, AMainPageNotReservedNeverReplacesAFile) {
    WriteText(m_temp.Path("style/main.htm"), "<MAIN-INDEX-PAGE><MAIN>main");
    CAlbumateEngine engine(m_settings);
    engine.PrepareOutputFolders();
    // Pointed by hand at a page that another publication owns.
    m_settings.m_strMainPagePath = m_temp.Path("dest/theirs.htm");
    WriteText(m_settings.m_strMainPagePath, "theirs");
    // A page that cannot be written does not change the result of the run. It is listed in
    // m_arrFailedFiles, so a caller has to look there as well.
    EXPECT_EQ(engine.RunPublication(), ERunResult::kComplete);
    EXPECT_EQ(ReadText(m_settings.m_strMainPagePath), "theirs");
    EXPECT_EQ(engine.m_arrFailedFiles, (std::vector<std::string>{m_settings.m_strMainPagePath}));
}
