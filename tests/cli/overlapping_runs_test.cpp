// SPDX-License-Identifier: GPL-3.0-or-later
// galvista-publish runs that share a destination: started together, killed at any moment, or
// meeting links planted at the names they would take. Every run that ends has its own
// complete publication; no run ever changes another's files or writes through a link.
#include "rastella/rastella.h"
#include "tests/cli/fixture_styles.h"
#include "tests/cli/link_checker.h"
#include "tests/engine/engine_fixture.h"

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;

namespace {

const std::string kProgram = GALVISTA_PUBLISH_EXE;

// One galvista-publish process; standard output and error go to files.
class CPublishRun {
  public:
    CPublishRun(const std::string& outFile, const std::string& errFile,
                std::vector<std::string> args)
        : m_strOut(outFile), m_strErr(errFile) {
        args.insert(args.begin(), kProgram);
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, m_strOut.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, m_strErr.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (posix_spawn(&m_pid, kProgram.c_str(), &actions, nullptr, argv.data(), environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~CPublishRun() { Wait(); }
    CPublishRun(const CPublishRun&) = delete;
    CPublishRun& operator=(const CPublishRun&) = delete;

    // The exit status; -1 when the process did not exit by itself.
    int Wait() {
        if (m_pid > 0) {
            int status = 0;
            ::waitpid(m_pid, &status, 0);
            m_nStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            m_pid = -1;
        }
        return m_nStatus;
    }
    void Kill() const {
        if (m_pid > 0)
            ::kill(m_pid, SIGKILL);
    }
    // The main page the run named, without the line end.
    std::string MainPage() const {
        std::string out = ReadText(m_strOut);
        return out.ends_with("\n") ? out.substr(0, out.size() - 1) : out;
    }
    std::string Errors() const { return ReadText(m_strErr); }

  private:
    std::string m_strOut, m_strErr;
    pid_t m_pid = -1;
    int m_nStatus = -1;
};

class OverlappingRuns : public ::testing::Test {
  protected:
    OverlappingRuns() {
        WriteFixtureStyles(m_temp.Path("styles"));
        fs::create_directories(Source());
        for (int k = 0; k < 8; ++k)
            MakePicture(Source() + "/pic" + std::to_string(k) + ".jpg", 640, 480,
                        RGB(30 * k, 100, 250 - 30 * k));
        fs::create_directories(m_temp.Path("logs"));
    }

    std::string Source() const { return m_temp.Path("src"); }
    std::string Dest() const { return m_temp.Path("dest"); }
    std::vector<std::string> Args() const {
        return {"--source", Source(), "--dest", Dest(), "--style", m_temp.Path("styles/###Index")};
    }
    std::unique_ptr<CPublishRun> Start() {
        const std::string log = m_temp.Path("logs/" + std::to_string(++m_nRuns));
        return std::make_unique<CPublishRun>(log + ".out", log + ".err", Args());
    }

    // The run's publication, reached from its main page, is whole and lies in one pages
    // folder of its own; returns that folder's name.
    std::string ExpectCompletePublication(const std::string& mainPage) {
        EXPECT_EQ(fs::path(mainPage).parent_path(), fs::path(Dest())) << mainPage;
        const CPublicationReport report = FollowPublication(mainPage);
        for (const std::string& broken : report.m_arrBroken)
            ADD_FAILURE() << "broken link " << broken;
        EXPECT_EQ(report.m_setFolders.size(), 1u) << mainPage;
        int thumbnails = 0;
        for (const std::string& file : report.m_setFiles) {
            thumbnails += fs::path(file).filename().string().starts_with("thn_") ? 1 : 0;
            if (fs::path(file).parent_path() == fs::path(Dest())) {
                EXPECT_EQ(file, mainPage) << "links to another main page";
            }
        }
        EXPECT_EQ(thumbnails, 8) << mainPage;
        return report.m_setFolders.empty() ? std::string() : *report.m_setFolders.begin();
    }

    CScratchFolder m_temp;
    int m_nRuns = 0;
};

// Every page under the destination is complete, every picture under its own name is a whole
// JPEG, and the only other hidden files are write temporaries of killed runs.
void ExpectNoCutFile(const std::string& dest) {
    for (const auto& entry : fs::recursive_directory_iterator(dest)) {
        if (!entry.is_regular_file())
            continue;
        const std::string name = entry.path().filename().string();
        const std::string text = ReadText(entry.path().string());
        if (name.starts_with(".")) {
            EXPECT_TRUE(name.starts_with(".galvista-") && name.ends_with(".tmp")) << name;
        } else if (name.find(".htm") != std::string::npos) {
            EXPECT_TRUE(text.ends_with("</html>\n")) << "cut page " << entry.path();
        } else if (name.ends_with(".jpg")) {
            EXPECT_TRUE(text.ends_with("\xFF\xD9")) << "cut picture " << entry.path();
        }
    }
}

} // namespace

TEST_F(OverlappingRuns, RunsStartedTogetherEachHaveTheirOwnPublication) {
    constexpr int kRounds = 3, kRunsAtOnce = 6;
    std::set<std::string> mainPages, folders;
    for (int round = 0; round < kRounds; ++round) {
        std::vector<std::unique_ptr<CPublishRun>> runs;
        for (int k = 0; k < kRunsAtOnce; ++k)
            runs.push_back(Start());
        for (auto& run : runs) {
            ASSERT_EQ(run->Wait(), 0) << run->Errors();
            EXPECT_TRUE(mainPages.insert(run->MainPage()).second) << "shared " << run->MainPage();
            EXPECT_TRUE(folders.insert(ExpectCompletePublication(run->MainPage())).second)
                << "shared pages folder for " << run->MainPage();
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
        ASSERT_EQ(earlier->Wait(), 0) << earlier->Errors();
        // Only to spread the kills over a run's whole length.
        length = std::chrono::steady_clock::now() - start;
        earlierMain = earlier->MainPage();
    }
    const std::string earlierFolder = ExpectCompletePublication(earlierMain);
    const auto earlierPages = TreeSnapshot(Dest() + "/" + earlierFolder);
    const std::string earlierMainText = ReadText(earlierMain);

    std::mt19937 random(20240611);
    const auto longest = std::chrono::duration_cast<std::chrono::microseconds>(length) * 6 / 5;
    for (int round = 0; round < 6; ++round) {
        const auto delay = std::chrono::microseconds(
            std::uniform_int_distribution<long long>(0, longest.count())(random));
        SCOPED_TRACE(testing::Message() << "killed after " << delay.count() << " us");
        {
            auto killed = Start();
            std::this_thread::sleep_for(delay);
            killed->Kill();
            killed->Wait();
        }
        EXPECT_EQ(TreeSnapshot(Dest() + "/" + earlierFolder), earlierPages);
        EXPECT_EQ(ReadText(earlierMain), earlierMainText);
        ExpectNoCutFile(Dest());

        auto next = Start();
        ASSERT_EQ(next->Wait(), 0) << next->Errors();
        ExpectCompletePublication(next->MainPage());
    }
}

TEST_F(OverlappingRuns, LinksPlantedAtTheNamesAreNeverWrittenThrough) {
    WriteText(m_temp.Path("outside/secret"), "secret");
    fs::create_directories(m_temp.Path("outside/folder"));
    struct CPlanted {
        const char* m_szName;
        std::string m_strTarget;
    };
    const CPlanted cases[] = {
        {"default.htm", m_temp.Path("outside/secret")},
        {"default.htm", m_temp.Path("outside/nothing-yet")},
        {"sources", m_temp.Path("outside/folder")},
        {"sources", m_temp.Path("outside/no-folder")},
    };
    for (const CPlanted& c : cases) {
        SCOPED_TRACE(testing::Message() << c.m_szName << " -> " << c.m_strTarget);
        fs::remove_all(Dest());
        fs::create_directories(Dest());
        const std::string planted = Dest() + "/" + c.m_szName;
        fs::create_symlink(c.m_strTarget, planted);
        const auto outside = TreeSnapshot(m_temp.Path("outside"));
        auto run = Start();
        ASSERT_EQ(run->Wait(), 0) << run->Errors();
        EXPECT_NE(run->MainPage(), planted);
        EXPECT_NE(ExpectCompletePublication(run->MainPage()), c.m_szName);
        EXPECT_TRUE(fs::is_symlink(planted));
        EXPECT_EQ(fs::read_symlink(planted), c.m_strTarget);
        EXPECT_EQ(TreeSnapshot(m_temp.Path("outside")), outside);
    }
}
