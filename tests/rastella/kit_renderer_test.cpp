// SPDX-License-Identifier: GPL-3.0-or-later
// Drawings rendered by the external renderer: once per picture however often it is opened in
// a row, never longer than the time limit, and never outliving the process that asked for it.
#include "rastella/kit/kit.h"
#include "tests/support/child_program.h"
#include "tests/support/scratch_folder.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {
const char kSquare[] = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 40 30\n"
                       "1 0 0 setrgbcolor 0 0 20 30 rectfill showpage\n";
const char kEndless[] = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 40 30\n{} loop\n";

// Puts a renderer of the test's making first on PATH for the life of the object.
class CRendererOnPath {
  public:
    CRendererOnPath(const CScratchFolder& folder, const std::string& script)
        : m_strSaved(std::getenv("PATH") ? std::getenv("PATH") : "") {
        const std::string bin = folder.Path("bin");
        std::filesystem::create_directory(bin);
        const std::string renderer = folder.Write("bin/gs", "#!/bin/sh\n" + script);
        ::chmod(renderer.c_str(), 0755);
        ::setenv("PATH", (bin + ":" + m_strSaved).c_str(), 1);
    }
    ~CRendererOnPath() { ::setenv("PATH", m_strSaved.c_str(), 1); }

  private:
    std::string m_strSaved;
};

// Opens the file and asks for its pixels at its own size, as a conversion does.
bool OpenAndLoad(const std::string& path) {
    HIMAGE image = ImgOpenSolo(path.c_str(), nullptr);
    if (!image)
        return false;
    const bool loaded = ImgLoad(image, 0) == 1;
    ImgClose(image);
    return loaded;
}

int LinesOf(const std::string& path) {
    std::ifstream file(path);
    int lines = 0;
    for (std::string line; std::getline(file, line);)
        ++lines;
    return lines;
}

// Processes other than this one that have the file open. Processes may end while they are
// looked at, so nothing here throws.
std::vector<pid_t> ProcessesHolding(const std::string& path) {
    namespace fs = std::filesystem;
    std::vector<pid_t> found;
    std::error_code error;
    const fs::path file = fs::canonical(path, error);
    if (error)
        return found;
    for (fs::directory_iterator process("/proc", error), end; !error && process != end;
         process.increment(error)) {
        const pid_t pid = static_cast<pid_t>(std::atoi(process->path().filename().c_str()));
        if (pid <= 0 || pid == ::getpid())
            continue;
        std::error_code gone;
        for (fs::directory_iterator fd(process->path() / "fd", gone); !gone && fd != end;
             fd.increment(gone)) {
            if (fs::read_symlink(fd->path(), gone) == file) {
                found.push_back(pid);
                break;
            }
        }
    }
    return found;
}

// Waits up to the guard for `want` to hold; the guard only keeps a regression from hanging.
template <typename Condition> bool Within(std::chrono::seconds guard, Condition want) {
    const auto end = std::chrono::steady_clock::now() + guard;
    while (!want()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

class Renderer : public testing::Test {
  protected:
    void SetUp() override {
        m_strRenderer = FindOnPath("gs");
        if (m_strRenderer.empty())
            GTEST_SKIP() << "gs is not installed: drawings cannot be rendered here";
    }
    std::string m_strRenderer;
    CScratchFolder m_folder;
};

TEST_F(Renderer, RendersAPictureOnceForItsTwoOpenings) {
    const std::string log = m_folder.Path("runs.log");
    const CRendererOnPath wrapper(m_folder, "echo run >> '" + log + "'\nexec '" + m_strRenderer +
                                                "' \"$@\"\n");
    const std::string eps = m_folder.Write("square.eps", kSquare);
    // A large copy, then a thumbnail: two openings of one picture on one thread.
    EXPECT_TRUE(OpenAndLoad(eps));
    EXPECT_TRUE(OpenAndLoad(eps));
    EXPECT_EQ(LinesOf(log), 1);
    // Another picture in between: the first is rendered anew.
    const std::string other = m_folder.Write("other.eps", kSquare);
    EXPECT_TRUE(OpenAndLoad(other));
    EXPECT_TRUE(OpenAndLoad(eps));
    EXPECT_EQ(LinesOf(log), 3);
}

TEST_F(Renderer, AFailedRenderingIsNotTriedAgainForTheSamePicture) {
    const std::string log = m_folder.Path("runs.log");
    const CRendererOnPath wrapper(m_folder, "echo run >> '" + log + "'\nexit 1\n");
    const std::string eps = m_folder.Write("square.eps", kSquare);
    EXPECT_FALSE(OpenAndLoad(eps));
    EXPECT_FALSE(OpenAndLoad(eps));
    EXPECT_EQ(LinesOf(log), 1);
}

TEST_F(Renderer, EndlessDrawingFailsAndLeavesNoRendererBehind) {
    const std::string eps = m_folder.Write("endless.eps", kEndless);
    EXPECT_FALSE(OpenAndLoad(eps)) << "stopped at the time limit";
    EXPECT_FALSE(OpenAndLoad(eps)) << "and not rendered again";
    EXPECT_TRUE(ProcessesHolding(eps).empty());
}

TEST_F(Renderer, AKilledCallerLeavesNoRendererRunning) {
    const std::string eps = m_folder.Write("endless.eps", kEndless);
    const pid_t caller = ::fork();
    ASSERT_GE(caller, 0);
    if (caller == 0) {
        OpenAndLoad(eps);
        ::_exit(0);
    }
    const bool started = Within(std::chrono::seconds(10), [&] {
        for (pid_t pid : ProcessesHolding(eps))
            if (pid != caller)
                return true;
        return false;
    });
    ::kill(caller, SIGKILL);
    int status = 0;
    ::waitpid(caller, &status, 0);
    ASSERT_TRUE(started) << "the renderer never started";
    EXPECT_TRUE(Within(std::chrono::seconds(5), [&] { return ProcessesHolding(eps).empty(); }))
        << "a renderer outlived the process that started it";
}
} // namespace
