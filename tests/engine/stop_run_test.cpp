// SPDX-License-Identifier: GPL-3.0-or-later
// Stopping a run: wherever the stop comes, the run ends early, reports it, and the destination
// is left as it was before the run (no file of the stopped publication, no temporary file, the
// earlier publication unchanged); only what this run created is ever removed.
#include "engine/comments_file.h"
#include "engine/conversion_pipeline.h"
#include "engine/conversion_plan.h"
#include "engine/style_folders.h"
#include "tests/engine/engine_fixture.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <future>
#include <new>
#include <thread>

namespace fs = std::filesystem;

namespace {

constexpr int kPictures = 6;

class CStoppingEngine : public CAlbumateEngine {
  public:
    using CAlbumateEngine::CAlbumateEngine;
    void ReportProgress(int, int, const std::string& text) override {
        m_arrTexts.push_back(text);
        if (m_onReport)
            m_onReport(text);
    }
    std::vector<std::string> m_arrTexts;
    std::function<void(const std::string&)> m_onReport;
};

class StopRun : public ::testing::Test {
  protected:
    StopRun() {
        fs::create_directories(m_temp.Path("src"));
        fs::create_directories(Dest());
        for (int k = 1; k <= kPictures; ++k)
            MakePicture(m_temp.Path("src/pic" + std::to_string(k) + ".jpg"), 160, 120,
                        RGB(40 * k, 90, 200 - 20 * k));
        WriteText(m_temp.Path("style/index.htm"), "<MAIN-INDEX-PAGE><INDEX>THUMBNAIL LINKTOPAGE");
        WriteText(m_temp.Path("style/main.htm"), "<MAIN-INDEX-PAGE><MAIN>LINKTOFIRSTPAGE");
        WriteText(m_temp.Path("style/page.htm"), "<MAIN-INDEX-PAGE><PAGE>PICTURE BKGNDIMAGE");
        WriteText(m_temp.Path("style/style.css"), "body { margin: 0 }");
        MakePicture(m_temp.Path("background.gif"), 8, 8, RGB(1, 2, 3));

        CAlbumateSettings settings = Settings();
        CStoppingEngine earlier(settings);
        EXPECT_EQ(earlier.RunWholePublication(m_noStop), ERunResult::kComplete);
        m_earlier = TreeSnapshot(Dest());
        EXPECT_TRUE(m_earlier.contains("sources/thn_pic1.jpg"));
    }

    std::string Dest() const { return m_temp.Path("dest"); }
    CAlbumateSettings Settings() const {
        CAlbumateSettings s;
        s.m_strSourceFolder = m_temp.Path("src");
        s.m_strDestFolder = Dest();
        s.m_strStyleFolder = m_temp.Path("style");
        s.m_strFolderPrefix = "sources";
        s.m_strMainPageName = "default.htm";
        s.m_bUseBkgndImage = TRUE;
        s.m_strBkgndImage = m_temp.Path("background.gif");
        return s;
    }

    CScratchFolder m_temp;
    const CStopRequest m_noStop;
    std::map<std::string, std::string> m_earlier; // the destination before the stopped run
};

struct CStopCase {
    std::string m_strAt; // the stop is requested on the first report starting so; "": before
    int m_nThreads;
};

} // namespace

TEST_F(StopRun, LeavesTheDestinationAsItWasWhereverTheStopComes) {
    const CStopCase cases[] = {
        {"", 2},
        {"Starting...", 2},
        {"Preparing image 1 of", 1},
        {"Preparing image 1 of", 2},
        {"Preparing image 4 of", 2},
        {"Copying all style resources...", 1},
        {"Image peraring ...", 2},
        // The main page is written, then the stop comes before the next page.
        {"Preparing " + Dest() + "/default[1].htm", 2},
    };
    for (const CStopCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "at \"" << c.m_strAt << "\", " << c.m_nThreads);
        CAlbumateSettings settings = Settings();
        CStoppingEngine engine(settings);
        engine.m_nConversionThreads = c.m_nThreads;
        CStopRequest stop;
        std::string trigger;
        engine.m_onReport = [&](const std::string& text) {
            if (trigger.empty() && !c.m_strAt.empty() && text.starts_with(c.m_strAt)) {
                trigger = text;
                stop.Request();
            }
        };
        if (c.m_strAt.empty())
            stop.Request();
        // As the wizard does: folders prepared and pictures scanned before the run.
        engine.PrepareOutputFolders();
        ASSERT_TRUE(fs::is_directory(Dest() + "/sources[1]"));
        engine.ScanSourceFolder();

        EXPECT_EQ(engine.RunPublication(stop), ERunResult::kStopped);
        // Nothing is reported once the stop is seen: no further picture, step or page.
        if (c.m_strAt.empty())
            EXPECT_TRUE(engine.m_arrTexts.empty());
        else
            EXPECT_EQ(engine.m_arrTexts.back(), trigger);
        EXPECT_EQ(TreeSnapshot(Dest()), m_earlier);
    }
}

TEST_F(StopRun, AWholePublicationStoppedBeforehandCreatesNothing) {
    CAlbumateSettings settings = Settings();
    CStoppingEngine engine(settings);
    CStopRequest stop;
    stop.Request();
    EXPECT_EQ(engine.RunWholePublication(stop), ERunResult::kStopped);
    EXPECT_TRUE(engine.m_arrTexts.empty());
    EXPECT_EQ(TreeSnapshot(Dest()), m_earlier);
}

TEST_F(StopRun, AnotherThreadStopsTheRunAsTheWizardDoes) {
    CAlbumateSettings settings = Settings();
    CStoppingEngine engine(settings);
    engine.m_nConversionThreads = 2;
    engine.PrepareOutputFolders();
    engine.ScanSourceFolder();
    engine.LoadCaptions();
    CStopRequest stop;
    std::promise<void> converting, requested;
    engine.m_onReport = [&, once = true](const std::string& text) mutable {
        if (once && text.starts_with("Preparing image")) {
            once = false;
            converting.set_value();
            requested.get_future().wait();
        }
    };
    ERunResult result = ERunResult::kComplete;
    std::thread worker([&] { result = engine.RunPublication(stop); });
    converting.get_future().wait();
    stop.Request();
    requested.set_value();
    worker.join();
    EXPECT_EQ(result, ERunResult::kStopped);
    EXPECT_EQ(TreeSnapshot(Dest()), m_earlier);
}

TEST_F(StopRun, OnlyWhatTheRunCreatedIsRemoved) {
    CAlbumateSettings settings = Settings();
    CStoppingEngine engine(settings);
    engine.PrepareOutputFolders();
    engine.ScanSourceFolder();
    const std::string pages = settings.m_strPagesFolder;
    // A file someone put into the new pages folder before the run.
    WriteText(pages + "/mine.txt", "mine");
    WriteText(m_temp.Path("outside.jpg"), "keep");
    CStopRequest stop;
    engine.m_onReport = [&](const std::string& text) {
        if (text == "Image peraring ...") {
            // A file of the run replaced by a link: neither the link nor its target is the
            // run's to remove.
            fs::remove(pages + "/thn_pic2.jpg");
            fs::create_symlink(m_temp.Path("outside.jpg"), pages + "/thn_pic2.jpg");
            stop.Request();
        }
    };
    EXPECT_EQ(engine.RunPublication(stop), ERunResult::kStopped);
    EXPECT_EQ(FolderNames(pages), (std::vector<std::string>{"mine.txt", "thn_pic2.jpg"}));
    EXPECT_TRUE(fs::is_symlink(pages + "/thn_pic2.jpg"));
    EXPECT_EQ(ReadText(m_temp.Path("outside.jpg")), "keep");
    EXPECT_EQ(ReadText(pages + "/mine.txt"), "mine");
}

TEST_F(StopRun, ACompletePublicationIsNeverTakenAway) {
    CAlbumateSettings settings = Settings();
    CStoppingEngine engine(settings);
    ASSERT_EQ(engine.RunWholePublication(m_noStop), ERunResult::kComplete);
    const auto complete = TreeSnapshot(Dest());
    ASSERT_TRUE(complete.contains("sources[1]/thn_pic1.jpg"));
    // A further run into the same folders, stopped at once.
    CStopRequest stop;
    stop.Request();
    EXPECT_EQ(engine.RunPublication(stop), ERunResult::kStopped);
    EXPECT_EQ(TreeSnapshot(Dest()), complete);
}

TEST_F(StopRun, TheConversionTakesNoPictureOnceStopped) {
    // Enough pictures that the workers are still busy when the first one is reported.
    constexpr int kMany = 24;
    fs::create_directories(m_temp.Path("many"));
    std::vector<IMAGEENTRY> images;
    for (int k = 0; k < kMany; ++k) {
        const std::string path = m_temp.Path("many/p" + std::to_string(k) + ".jpg");
        MakePicture(path, 640, 480, RGB(k, 2 * k, 3 * k));
        images.push_back({path, path});
    }
    CAlbumateSettings settings = Settings();
    settings.m_strSourceFolder = m_temp.Path("many");
    for (bool early : {true, false}) {
        SCOPED_TRACE(early ? "stopped before the call" : "stopped on the first report");
        settings.m_strPagesFolder = m_temp.Path(early ? "pages-early" : "pages");
        fs::create_directories(settings.m_strPagesFolder);
        const CConversionPlan plan(settings, images);
        CStopRequest stop;
        if (early)
            stop.Request();
        CCreatedFiles created;
        std::vector<int> reported;
        ConvertPictures(
            plan, settings, 2,
            [&](int i) {
                reported.push_back(i);
                stop.Request();
            },
            stop, created);
        EXPECT_EQ(reported, early ? std::vector<int>{} : std::vector<int>{0});
        const std::vector<std::string> written = FolderNames(settings.m_strPagesFolder);
        if (early)
            EXPECT_TRUE(written.empty());
        else
            EXPECT_LT(written.size(), 2u * kMany) << "every picture was converted";
        for (const std::string& name : written)
            EXPECT_FALSE(name.starts_with(".")) << "temporary file " << name;
        // Every file the conversion wrote was noted as created.
        created.RemoveAll();
        EXPECT_TRUE(FolderNames(settings.m_strPagesFolder).empty());
    }
}

// Memory running out anywhere in a run ends it as a stop does: no abort, the earlier publication
// untouched, the run's own files removed.
TEST_F(StopRun, MemoryRunningOutEndsTheRunAsAStopDoes) {
    const std::string points[] = {"Starting...", "Copying all style resources...",
                                  "Image peraring ...", "Preparing " + Dest() + "/default[1].htm"};
    for (const std::string& at : points) {
        SCOPED_TRACE(at);
        CAlbumateSettings settings = Settings();
        CStoppingEngine engine(settings);
        engine.m_onReport = [&](const std::string& text) {
            if (text.starts_with(at))
                throw std::bad_alloc();
        };
        EXPECT_EQ(engine.RunWholePublication(m_noStop), ERunResult::kOutOfMemory);
        EXPECT_EQ(TreeSnapshot(Dest()), m_earlier);
    }
}

// A captions file or style file far beyond what such a file holds (sparse, so it costs no disk)
// is left out with its name reported; the run completes and the captions file stays as it was.
TEST_F(StopRun, HugeCaptionsAndStyleFilesAreLeftOut) {
    const std::string captions = Dest() + "/_comments.txt";
    WriteText(captions, "/x.jpg\r\ncap\r\ntip\r\n");
    fs::resize_file(captions, kMaxCommentsFileBytes + 1);
    WriteText(m_temp.Path("style/huge.htm"), "<MAIN-INDEX-PAGE><MAIN>");
    fs::resize_file(m_temp.Path("style/huge.htm"), kMaxPageTemplateBytes + 1);
    WriteText(m_temp.Path("style/huge.bin"), "x");
    fs::resize_file(m_temp.Path("style/huge.bin"), kMaxStyleFileBytes + 1);
    CAlbumateSettings settings = Settings();
    CStoppingEngine engine(settings);
    EXPECT_EQ(engine.RunWholePublication(m_noStop), ERunResult::kComplete);
    EXPECT_TRUE(engine.m_bCaptionsTooLarge);
    EXPECT_FALSE(engine.SaveCaptions()) << "the unread file is never written over";
    EXPECT_EQ(fs::file_size(captions), kMaxCommentsFileBytes + 1);
    std::vector<std::string> oversized = engine.m_arrOversizedStyleFiles;
    std::sort(oversized.begin(), oversized.end());
    EXPECT_EQ(oversized, (std::vector<std::string>{m_temp.Path("style/huge.bin"),
                                                   m_temp.Path("style/huge.htm")}));
    EXPECT_FALSE(fs::exists(Dest() + "/sources[1]/huge.bin"));
    EXPECT_FALSE(fs::exists(Dest() + "/sources[1]/huge.htm"));
    EXPECT_TRUE(fs::exists(Dest() + "/sources[1]/style.css"));
}
