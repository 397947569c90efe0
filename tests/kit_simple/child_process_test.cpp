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

// These tests run real shell commands through RunProgram and check how it reports their end,
// enforces the time limit and limits what the child receives. They also cover the two helpers
// beside it: CPrivateFolder, which removes its folder when it goes out of scope, and
// FindProgramOnPath, which supplies the shell for the other tests.
TEST(RunProgram, ReportsTheExitStatusAndStopsAtTheTimeLimit) {
    const std::string shell = FindProgramOnPath("sh");
    ASSERT_FALSE(shell.empty());
    EXPECT_EQ(RunProgram(shell, {"sh", "-c", "exit 0"}, 10s), EProgramEnd::Succeeded);
    EXPECT_EQ(RunProgram(shell, {"sh", "-c", "exit 3"}, 10s), EProgramEnd::Failed);
    // The shell kills itself, so there is no exit code; an end by signal counts as a failure too.
    EXPECT_EQ(RunProgram(shell, {"sh", "-c", "kill -9 $$"}, 10s), EProgramEnd::Failed);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(RunProgram(shell, {"sh", "-c", "sleep 30"}, 200ms), EProgramEnd::TimedOut);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s) << "killed at the limit";
    CProgramOutput output;
    output.nKeep = 16;
    // With exec the sleeping program replaces the shell and keeps the output open, so waiting for
    // the end of output alone would last 30 seconds.
    EXPECT_EQ(RunProgram(shell, {"sh", "-c", "echo started; exec sleep 30"}, 200ms, {}, &output),
              EProgramEnd::TimedOut)
        << "killed while its output was being read";
    EXPECT_EQ(RunProgram("/no/such/program", {"program"}, 1s), EProgramEnd::Failed);
}

TEST(RunProgram, TheChildReadsNoInputAndInheritsNoDescriptors) {
    const std::string shell = FindProgramOnPath("sh");
    ASSERT_FALSE(shell.empty());
    // A descriptor the parent holds without close-on-exec must not reach the child, and
    // reading stdin must end at once.
    const int held = ::open("/dev/null", O_RDONLY);
    // Numbers 0 to 2 are the standard streams, which the child has in any case, so the check needs
    // a higher one.
    ASSERT_GE(held, 3);
    // cat returns only when input ends, so a child with an open input would run into the time
    // limit.
    const std::string check = "cat; test ! -e /proc/self/fd/" + std::to_string(held);
    EXPECT_EQ(RunProgram(shell, {"sh", "-c", check}, 10s), EProgramEnd::Succeeded);
    ::close(held);
}

TEST(RunProgram, TheChildSeesOnlyTheEnvironmentInputAndFolderItIsGiven) {
    const std::string shell = FindProgramOnPath("sh");
    ASSERT_FALSE(shell.empty());
    CScratchFolder folder;
    const std::string start = folder.MakeFolder("start");
    ::setenv("GALVISTA_CALLER_ONLY", "leaked", 1);
    CProgramSetup setup;
    setup.arrEnvironment = {"GIVEN=yes"};
    setup.strInputFile = folder.Write("input.txt", "the input\n");
    setup.strFolder = start;
    CProgramOutput output;
    output.nKeep = 4096;
    const auto end =
        RunProgram(shell, {"sh", "-c", "echo \"$GIVEN${GALVISTA_CALLER_ONLY:-}\"; cat; pwd"}, 10s,
                   setup, &output);
    ::unsetenv("GALVISTA_CALLER_ONLY");
    EXPECT_EQ(end, EProgramEnd::Succeeded);
    // pwd may print the path with links resolved, so the expected folder is made canonical as
    // well.
    EXPECT_EQ(std::string(output.arrBytes.begin(), output.arrBytes.end()),
              "yes\nthe input\n" + std::filesystem::canonical(start).string() + "\n");

    setup.strInputFile = folder.Path("missing.txt");
    EXPECT_EQ(RunProgram(shell, {"sh", "-c", "exit 0"}, 10s, setup), EProgramEnd::Failed)
        << "an input that cannot be opened is not replaced by an empty one";
}

TEST(PrivateFolder, IsFreshForThisUserOnlyAndGoneWithEverythingInIt) {
    std::string path;
    {
        const CPrivateFolder first;
        const CPrivateFolder second;
        path = first.Path();
        ASSERT_FALSE(path.empty());
        EXPECT_NE(path, second.Path());
        EXPECT_TRUE(std::filesystem::is_empty(path));
        struct stat info {};
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        // The mask keeps the permission bits: the owner has full access, group and others have
        // none.
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        // Nested content makes sure the removal is recursive, since a plain rmdir fails on a
        // folder that is not empty.
        std::filesystem::create_directories(path + "/inner/deeper");
        const int file = ::open((path + "/inner/file").c_str(), O_CREAT | O_WRONLY, 0600);
        ASSERT_GE(file, 0);
        ::close(file);
    }
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(FindProgramOnPath, SkipsRelativeAndEmptyEntries) {
    CScratchFolder folder;
    const std::string tool = folder.Write("kit-simple-tool", "#!/bin/sh\n");
    ::chmod(tool.c_str(), 0755);
    // PATH and the current folder belong to the whole process, so both are saved here and put back
    // before the results are checked.
    const std::string saved = std::getenv("PATH") ? std::getenv("PATH") : "";
    const std::string cwd = std::filesystem::current_path().string();
    // The tool now lies in the current folder, so an empty entry or a dot in PATH would find it if
    // it were followed.
    std::filesystem::current_path(folder.Path());
    ::setenv("PATH", ":.:relative", 1);
    const std::string fromCurrentFolder = FindProgramOnPath("kit-simple-tool");
    ::setenv("PATH", (":" + folder.Path()).c_str(), 1);
    const std::string fromAbsoluteFolder = FindProgramOnPath("kit-simple-tool");
    // A name with a slash is not searched for, even though this one exists.
    const std::string withSlash = FindProgramOnPath("./kit-simple-tool");
    ::setenv("PATH", saved.c_str(), 1);
    std::filesystem::current_path(cwd);
    EXPECT_EQ(fromCurrentFolder, "");
    EXPECT_EQ(fromAbsoluteFolder, tool);
    EXPECT_EQ(withSlash, "");
}
