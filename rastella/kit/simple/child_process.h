// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Running a helper program: straight from an argument vector (no shell, so no argument is ever
// parsed as a command), with only the environment and input it is given, under a time limit, and
// never outliving its caller.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The program's absolute path in a directory named on PATH, or empty. Empty and relative PATH
// entries are skipped: they would run whatever lies in the current folder.
std::string FindProgramOnPath(const std::string& name);

// What the program sees besides its arguments.
struct CProgramSetup {
    // Its whole environment, "NAME=value" each: no variable of the caller's is passed on.
    std::vector<std::string> arrEnvironment;
    // The file it reads as standard input; /dev/null when empty.
    std::string strInputFile;
    // The folder it starts in; the caller's when empty.
    std::string strFolder;
};

// Where a program's standard output goes: nowhere, or into arrBytes, of which at most nKeep
// bytes are kept (anything after them is read and dropped, so the program never blocks).
struct CProgramOutput {
    std::size_t nKeep = 0;
    std::vector<std::uint8_t> arrBytes;
};

enum class EProgramEnd {
    Succeeded, // exited by itself with status 0
    Failed,    // could not start, failed, or was killed by a signal
    TimedOut,  // killed at the time limit
};

// Runs the program at program (an absolute path) with arguments (arguments[0] is its name).
// Stderr is /dev/null, stdout too unless output is given; no other descriptor is passed on. The
// program is killed at the time limit, and when the calling thread or its process ends, so a
// killed caller leaves nothing running.
EProgramEnd RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                       std::chrono::milliseconds timeLimit, const CProgramSetup& setup = {},
                       CProgramOutput* output = nullptr);

// A fresh folder that only this user may enter, made in the system's temporary folder for a
// helper program's own files, and removed with everything in it when this ends. Its path is
// empty when it could not be made.
class CPrivateFolder {
  public:
    CPrivateFolder();
    ~CPrivateFolder();
    CPrivateFolder(const CPrivateFolder&) = delete;
    CPrivateFolder& operator=(const CPrivateFolder&) = delete;

    const std::string& Path() const { return m_strPath; }

  private:
    std::string m_strPath;
};
