// SPDX-License-Identifier: GPL-3.0-or-later
// galvista-publish runs that share a destination: started together, killed at any moment, or
// meeting links planted at the names they would take. Every run that ends has its own
// complete publication; no run ever changes another's files or writes through a link.
#include "engine/publication_lock.h"
#include "rastella/rastella.h"
#include "tests/cli/fixture_styles.h"
#include "tests/cli/link_checker.h"
#include "tests/engine/engine_fixture.h"
#include "tests/support/child_program.h"

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Runs the real program as child processes over one scratch folder and judges them by exit status,
// output and the files on disk. Start launches a run, MainPage takes the page name it printed, and
// ExpectCompletePublication follows the links from that page and hands back the pages folder they
// lead to. Snapshots taken before and after show what a run left alone, while ExpectNoCutFile
// scans the destination itself. MainPage is used after Wait, when the run's output is complete.
const std::string kProgram = GALVISTA_PUBLISH_EXE;

// The main page a run named on its standard output, without the line end.
std::string MainPage(const CChildProgram& run) {
    const std::string out = run.Out();
    return out.ends_with("\n") ? out.substr(0, out.size() - 1) : out;
}

class OverlappingRuns : public ::testing::Test {
  protected:
    OverlappingRuns() {
        WriteFixtureStyles(m_temp.Path("styles"));
        fs::create_directories(Source());
        // The eight pictures here must match the eight thumbnails ExpectCompletePublication
        // counts. The colours stay within a byte: k = 7 gives RGB(210, 100, 40).
        for (int k = 0; k < 8; ++k)
            MakePicture(Source() + "/pic" + std::to_string(k) + ".jpg", 640, 480,
                        RGB(30 * k, 100, 250 - 30 * k));
    }

    std::string Source() const { return m_temp.Path("src"); }
    std::string Dest() const { return m_temp.Path("dest"); }
    // One run over the fixture, its standard output and error kept apart.
    std::unique_ptr<CChildProgram> Start(bool update = false) const {
        // The fixture does not make Dest(), so the first runs of a test have to create it,
        // possibly at the same moment.
        std::vector<std::string> args = {kProgram,
                                         "--source",
                                         Source(),
                                         "--dest",
                                         Dest(),
                                         "--style",
                                         m_temp.Path("styles/###Index")};
        if (update)
            args.push_back("--update");
        return std::make_unique<CChildProgram>(args);
    }

    // The run's publication, reached from its main page, is whole and lies in one pages
    // folder of its own; returns that folder's name.
    std::string ExpectCompletePublication(const std::string& mainPage) {
        // Paths are compared as text, so the page must be printed with the destination spelled as
        // it was given.
        EXPECT_EQ(fs::path(mainPage).parent_path(), fs::path(Dest())) << mainPage;
        const CPublicationReport report = FollowPublication(mainPage);
        for (const std::string& broken : report.m_arrBroken)
            ADD_FAILURE() << "broken link " << broken;
        EXPECT_EQ(report.m_setFolders.size(), 1u) << mainPage;
        int thumbnails = 0;
        for (const std::string& file : report.m_setFiles) {
            thumbnails += fs::path(file).filename().string().starts_with("thn_") ? 1 : 0;
            // A file directly in Dest() is a main page. Reaching one other than the run's own
            // would mean that two publications are linked together.
            if (fs::path(file).parent_path() == fs::path(Dest())) {
                EXPECT_EQ(file, mainPage) << "links to another main page";
            }
        }
        EXPECT_EQ(thumbnails, 8) << mainPage;
        // The expectations above do not end the function, so an empty set can get here, and its
        // begin() must not be dereferenced.
        return report.m_setFolders.empty() ? std::string() : *report.m_setFolders.begin();
    }

    CScratchFolder m_temp;
};

// Every page under the destination is complete, every picture under its own name is a whole
// JPEG, and the only other hidden files are write temporaries of killed runs.
void ExpectNoCutFile(const std::string& dest) {
    // The iterator throws if the folder does not exist, so a run must have created dest before
    // this is called.
    for (const auto& entry : fs::recursive_directory_iterator(dest)) {
        if (!entry.is_regular_file())
            continue;
        const std::string name = entry.path().filename().string();
        const std::string text = ReadText(entry.path().string());
        // Hidden names are judged first, since a temporary may hold unfinished content. This fits
        // only runs without --update, whose destinations have no .galvista-manifest or
        // .galvista-lock.
        if (name.starts_with(".")) {
            EXPECT_TRUE(name.starts_with(".galvista-") && name.ends_with(".tmp")) << name;
        } else if (name.find(".htm") != std::string::npos) {
            EXPECT_TRUE(text.ends_with("</html>\n")) << "cut page " << entry.path();
        } else if (name.ends_with(".jpg")) {
            // A JPEG stream closes with this end marker, so a file cut short lacks it.
            EXPECT_TRUE(text.ends_with("\xFF\xD9")) << "cut picture " << entry.path();
        }
    }
}

} // namespace

TEST_F(OverlappingRuns, RunsStartedTogetherEachHaveTheirOwnPublication) {
    constexpr int kRounds = 3, kRunsAtOnce = 6;
    // Both sets outlive the rounds: eighteen runs must give eighteen different names, also where a
    // later round finds the earlier ones already on disk.
    std::set<std::string> mainPages, folders;
    for (int round = 0; round < kRounds; ++round) {
        std::vector<std::unique_ptr<CChildProgram>> runs;
        // The whole group is started before the first Wait; waiting inside this loop would run
        // them one by one.
        for (int k = 0; k < kRunsAtOnce; ++k)
            runs.push_back(Start());
        for (auto& run : runs) {
            ASSERT_EQ(run->Wait(), 0) << run->Err();
            EXPECT_TRUE(mainPages.insert(MainPage(*run)).second) << "shared " << MainPage(*run);
            EXPECT_TRUE(folders.insert(ExpectCompletePublication(MainPage(*run))).second)
                << "shared pages folder for " << MainPage(*run);
        }
    }
    ExpectNoCutFile(Dest());
}

TEST_F(OverlappingRuns, AKilledRunLeavesNoCutFileAndTheNextRunIsWhole) {
    std::string earlierMain;
    std::chrono::steady_clock::duration length{};
    {
        const auto start = std::chrono::steady_clock::now();
        auto earlier = Start();
        ASSERT_EQ(earlier->Wait(), 0) << earlier->Err();
        // Only to spread the kills over a run's whole length.
        length = std::chrono::steady_clock::now() - start;
        earlierMain = MainPage(*earlier);
    }
    const std::string earlierFolder = ExpectCompletePublication(earlierMain);
    const auto earlierPages = TreeSnapshot(Dest() + "/" + earlierFolder);
    const std::string earlierMainText = ReadText(earlierMain);

    // The fixed seed repeats the random sequence, though the delays still vary with the measured
    // length.
    std::mt19937 random(20240611);
    // The range reaches a fifth beyond the measured run, 500000 us becoming 600000 us, so a kill
    // can also fall near or after the end of a slower run.
    const auto longest = std::chrono::duration_cast<std::chrono::microseconds>(length) * 6 / 5;
    for (int round = 0; round < 6; ++round) {
        const auto delay = std::chrono::microseconds(
            std::uniform_int_distribution<long long>(0, longest.count())(random));
        SCOPED_TRACE(testing::Message() << "killed after " << delay.count() << " us");
        {
            auto killed = Start();
            std::this_thread::sleep_for(delay);
            killed->Signal(SIGKILL);
            // The process must be gone before its files are examined. Its status is not checked,
            // because it may have ended by itself before the signal.
            killed->Wait();
        }
        EXPECT_EQ(TreeSnapshot(Dest() + "/" + earlierFolder), earlierPages);
        EXPECT_EQ(ReadText(earlierMain), earlierMainText);
        ExpectNoCutFile(Dest());

        // What the killed runs left is still in the destination, so this run has to find free
        // names among it.
        auto next = Start();
        ASSERT_EQ(next->Wait(), 0) << next->Err();
        ExpectCompletePublication(MainPage(*next));
    }
}

TEST_F(OverlappingRuns, LinksPlantedAtTheNamesAreNeverWrittenThrough) {
    WriteText(m_temp.Path("outside/secret"), "secret");
    fs::create_directories(m_temp.Path("outside/folder"));
    struct CPlanted {
        const char* m_szName;
        std::string m_strTarget;
    };
    // Each name is tried with a target that exists and one that does not. A check that follows a
    // dangling link reports the name as free, and writing there would create the target.
    const CPlanted cases[] = {
        {"default.htm", m_temp.Path("outside/secret")},
        {"default.htm", m_temp.Path("outside/nothing-yet")},
        {"sources", m_temp.Path("outside/folder")},
        {"sources", m_temp.Path("outside/no-folder")},
    };
    for (const CPlanted& c : cases) {
        SCOPED_TRACE(testing::Message() << c.m_szName << " -> " << c.m_strTarget);
        // Removing the tree deletes a planted link itself and leaves its target alone, so the
        // outside folder survives from case to case.
        fs::remove_all(Dest());
        fs::create_directories(Dest());
        const std::string planted = Dest() + "/" + c.m_szName;
        fs::create_symlink(c.m_strTarget, planted);
        const auto outside = TreeSnapshot(m_temp.Path("outside"));
        auto run = Start();
        ASSERT_EQ(run->Wait(), 0) << run->Err();
        // Only one of these two checks bites in each case: the page name for default.htm, the
        // returned folder name for sources.
        EXPECT_NE(MainPage(*run), planted);
        EXPECT_NE(ExpectCompletePublication(MainPage(*run)), c.m_szName);
        EXPECT_TRUE(fs::is_symlink(planted));
        EXPECT_EQ(fs::read_symlink(planted), c.m_strTarget);
        EXPECT_EQ(TreeSnapshot(m_temp.Path("outside")), outside);
    }
}

TEST_F(OverlappingRuns, UpdatesStartedTogetherRunOneAfterTheOther) {
    auto first = Start(true);
    ASSERT_EQ(first->Wait(), 0) << first->Err();
    for (int trial = 0; trial < 3; ++trial) {
        SCOPED_TRACE(trial);
        // Work for both: a picture changed, one added, one removed.
        MakePicture(Source() + "/pic" + std::to_string(trial) + ".jpg", 640, 480,
                    RGB(trial * 40, 9, 9));
        // Trial 0 changes pic0, adds pic10 and removes pic7; trial 2 changes pic2, adds pic12 and
        // removes pic5. One in and one out keeps the count at eight.
        MakePicture(Source() + "/pic" + std::to_string(10 + trial) + ".jpg", 640, 480,
                    RGB(9, trial * 40, 9));
        fs::remove(Source() + "/pic" + std::to_string(7 - trial) + ".jpg");
        // Both are started before either is waited for. Which of them updates first is left open,
        // so both must succeed and name the same page.
        auto one = Start(true), other = Start(true);
        ASSERT_EQ(one->Wait(), 0) << one->Err();
        ASSERT_EQ(other->Wait(), 0) << other->Err();
        EXPECT_EQ(MainPage(*one), Dest() + "/default.htm");
        EXPECT_EQ(MainPage(*other), Dest() + "/default.htm");
        EXPECT_EQ(ExpectCompletePublication(Dest() + "/default.htm"), "sources");
        // Exactly what one update alone makes.
        CScratchFolder alone;
        const CProgramResult run =
            RunChildProgram({kProgram, "--source", Source(), "--dest", alone.Path(), "--style",
                             m_temp.Path("styles/###Index"), "--update"});
        ASSERT_EQ(run.nStatus, 0) << run.strErr;
        EXPECT_EQ(TreeSnapshot(Dest()), TreeSnapshot(alone.Path()));
    }
}

TEST_F(OverlappingRuns, AnUpdateWaitsForTheOneHoldingThePublicationAndSaysSo) {
    auto first = Start(true);
    ASSERT_EQ(first->Wait(), 0) << first->Err();
    const std::string lockPath = Dest() + "/sources/" + g_strPublicationLockName;
    // Opened without O_CREAT, so the first update must have left the lock file. A flock lock lasts
    // until the last copy of its descriptor is closed; O_CLOEXEC keeps the program started below
    // from holding one, which would leave it waiting for itself.
    const int held = ::open(lockPath.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    fs::remove(Source() + "/pic7.jpg");
    MakePicture(Source() + "/pic9.jpg", 640, 480, RGB(9, 9, 9));
    // Standard error goes to a pipe, unlike in Start, so that the notice can be read while the
    // program still runs.
    CChildProgram waiting({kProgram, "--source", Source(), "--dest", Dest(), "--style",
                           m_temp.Path("styles/###Index"), "--update"},
                          {EChildStream::Capture, EChildStream::Pipe});
    std::string line;
    bool said = false;
    while (!said && waiting.ReadErrorLine(line))
        said =
            line.find("Waiting for another update of " + Dest() + "/sources") != std::string::npos;
    EXPECT_TRUE(said);
    EXPECT_FALSE(waiting.WaitFor(std::chrono::milliseconds(300))) << "did not wait";
    // The new picture's thumbnail shows whether work has begun: it must be absent while the lock
    // is held and present after the release.
    EXPECT_FALSE(fs::exists(Dest() + "/sources/thn_pic9.jpg"));
    ::close(held);
    // Closing the descriptor above released the lock, so the waiting update can now go on to its
    // end.
    EXPECT_EQ(waiting.Wait(), 0) << waiting.Err();
    EXPECT_TRUE(fs::exists(Dest() + "/sources/thn_pic9.jpg"));
    ExpectCompletePublication(Dest() + "/default.htm");
}
