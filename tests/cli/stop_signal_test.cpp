// SPDX-License-Identifier: GPL-3.0-or-later
// galvista-publish asked to stop by SIGINT or SIGTERM while it converts: it exits with 128 plus
// the signal's number, and the destination is as before the run: the earlier publication
// unchanged, nothing of the stopped one, no temporary file.
#include "tests/cli/fixture_styles.h"
#include "tests/engine/engine_fixture.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;

namespace {

const std::string kProgram = GALVISTA_PUBLISH_EXE;

// The program, running, with its standard error on a pipe and standard output dropped.
class CPublishProcess {
  public:
    explicit CPublishProcess(std::vector<std::string> args) {
        args.insert(args.begin(), kProgram);
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        int pipe[2];
        if (::pipe(pipe) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, pipe[1], 2);
        posix_spawn_file_actions_addclose(&actions, pipe[0]);
        if (posix_spawn(&m_pid, kProgram.c_str(), &actions, nullptr, argv.data(), environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipe[1]);
        m_err = ::fdopen(pipe[0], "r");
    }
    ~CPublishProcess() {
        if (m_err)
            std::fclose(m_err);
        if (m_pid > 0)
            ::waitpid(m_pid, nullptr, 0);
    }
    CPublishProcess(const CPublishProcess&) = delete;
    CPublishProcess& operator=(const CPublishProcess&) = delete;

    bool Started() const { return m_pid > 0 && m_err; }
    // The next line on standard error, without its line end; false at the end.
    bool ReadLine(std::string& line) {
        char* text = nullptr;
        std::size_t size = 0;
        const ssize_t got = ::getline(&text, &size, m_err);
        if (got >= 0)
            line.assign(text, got > 0 && text[got - 1] == '\n' ? got - 1 : got);
        std::free(text);
        return got >= 0;
    }
    void Signal(int signal) const { ::kill(m_pid, signal); }
    // Reads standard error to its end, then waits: the exit status, or -1 when the program
    // did not exit by itself.
    int Wait(std::string& rest) {
        std::string line;
        while (ReadLine(line))
            rest += line + "\n";
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

  private:
    pid_t m_pid = -1;
    std::FILE* m_err = nullptr;
};

struct CSignalCase {
    int m_nSignal;
    int m_nStatus;
};

} // namespace

TEST(StopSignals, StopMidConversionLeavesTheEarlierPublicationAndNothingElse) {
    for (const CSignalCase& c : {CSignalCase{SIGINT, 130}, CSignalCase{SIGTERM, 143}}) {
        SCOPED_TRACE(strsignal(c.m_nSignal));
        CScratchFolder temp;
        WriteFixtureStyles(temp.Path("styles"));
        const std::string style = temp.Path("styles/###Index"), dest = temp.Path("dest");
        fs::create_directories(temp.Path("small"));
        MakePicture(temp.Path("small/a.jpg"), 40, 30, RGB(200, 0, 0));
        MakePicture(temp.Path("small/b.jpg"), 30, 40, RGB(0, 200, 0));
        // Enough large pictures that the run is far from its end when the signal comes.
        fs::create_directories(temp.Path("large"));
        MakePicture(temp.Path("large/photo0.jpg"), 2400, 1800, RGB(90, 120, 150));
        for (int k = 1; k < 40; ++k)
            fs::copy_file(temp.Path("large/photo0.jpg"),
                          temp.Path("large/photo" + std::to_string(k) + ".jpg"));

        {
            CPublishProcess earlier(
                {"--source", temp.Path("small"), "--dest", dest, "--style", style});
            ASSERT_TRUE(earlier.Started());
            std::string err;
            ASSERT_EQ(earlier.Wait(err), 0) << err;
        }
        const auto before = TreeSnapshot(dest);
        ASSERT_TRUE(before.contains("sources/thn_a.jpg"));

        CPublishProcess run({"--source", temp.Path("large"), "--dest", dest, "--style", style});
        ASSERT_TRUE(run.Started());
        std::string line, err;
        while (run.ReadLine(line) && line.find("Preparing image") == std::string::npos)
            err += line + "\n";
        ASSERT_NE(line.find("Preparing image"), std::string::npos) << err;
        run.Signal(c.m_nSignal);
        EXPECT_EQ(run.Wait(err), c.m_nStatus) << err;
        EXPECT_NE(err.find("galvista-publish: stopped"), std::string::npos) << err;
        EXPECT_EQ(err.find("Publication complete"), std::string::npos) << err;
        EXPECT_EQ(TreeSnapshot(dest), before);
    }
}
