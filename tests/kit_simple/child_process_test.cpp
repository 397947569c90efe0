// SPDX-License-Identifier: GPL-3.0-or-later
#include "rastella/kit/simple/child_process.h"
#include "tests/kit_simple/test_support.h"

#include <filesystem>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

using namespace std::chrono_literals;

TEST(RunProgram, ReportsTheExitStatusAndStopsAtTheTimeLimit) {
    const std::string shell = FindProgramOnPath("sh");
    ASSERT_FALSE(shell.empty());
    EXPECT_TRUE(RunProgram(shell, {"sh", "-c", "exit 0"}, 10s));
    EXPECT_FALSE(RunProgram(shell, {"sh", "-c", "exit 3"}, 10s));
    EXPECT_FALSE(RunProgram(shell, {"sh", "-c", "kill -9 $$"}, 10s));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(RunProgram(shell, {"sh", "-c", "sleep 30"}, 200ms));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s) << "killed at the limit";
    EXPECT_FALSE(RunProgram("/no/such/program", {"program"}, 1s));
}

TEST(RunProgram, TheChildReadsNoInputAndInheritsNoDescriptors) {
    const std::string shell = FindProgramOnPath("sh");
    ASSERT_FALSE(shell.empty());
    // A descriptor the parent holds without close-on-exec must not reach the child, and
    // reading stdin must end at once.
    const int held = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(held, 3);
    const std::string check = "cat; test ! -e /proc/self/fd/" + std::to_string(held);
    EXPECT_TRUE(RunProgram(shell, {"sh", "-c", check}, 10s));
    ::close(held);
}

TEST(FindProgramOnPath, SkipsRelativeAndEmptyEntries) {
    CScratchFolder folder;
    const std::string tool = folder.Write("kit-simple-tool", "#!/bin/sh\n");
    ::chmod(tool.c_str(), 0755);
    const std::string saved = std::getenv("PATH") ? std::getenv("PATH") : "";
    const std::string cwd = std::filesystem::current_path().string();
    std::filesystem::current_path(folder.Path());
    ::setenv("PATH", ":.:relative", 1);
    const std::string fromCurrentFolder = FindProgramOnPath("kit-simple-tool");
    ::setenv("PATH", (":" + folder.Path()).c_str(), 1);
    const std::string fromAbsoluteFolder = FindProgramOnPath("kit-simple-tool");
    const std::string withSlash = FindProgramOnPath("./kit-simple-tool");
    ::setenv("PATH", saved.c_str(), 1);
    std::filesystem::current_path(cwd);
    EXPECT_EQ(fromCurrentFolder, "");
    EXPECT_EQ(fromAbsoluteFolder, tool);
    EXPECT_EQ(withSlash, "");
}
