// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Starting programs from the tests: no shell, so names with blanks, quotes and "#" arrive
// whole; standard output and error kept apart.

#include "tests/support/scratch_folder.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

// Where a child's standard output or error goes.
enum class EChildStream {
    Capture, // to a file the object owns: Out() / Err() once the child has ended
    Pipe,    // read while it runs (ReadErrorLine); the rest lands in Err() on Wait()
    Discard, // to /dev/null
    Inherit, // the test's own
};

struct CChildOptions {
    EChildStream eOut = EChildStream::Capture;
    EChildStream eErr = EChildStream::Capture;
    // Runs in the child just before the program replaces it (limits, another user); it may
    // only make async-signal-safe calls.
    void (*pfnPrepare)() = nullptr;
};

// One running program; argv[0] is a path or a name looked up on PATH.
class CChildProgram {
  public:
    explicit CChildProgram(const std::vector<std::string>& argv, const CChildOptions& options = {});
    ~CChildProgram(); // waits for the child unless Wait() did
    CChildProgram(const CChildProgram&) = delete;
    CChildProgram& operator=(const CChildProgram&) = delete;

    bool Started() const { return m_pid > 0; }
    void Signal(int signal) const;
    // The next line on a piped standard error, without its line end; false at its end.
    bool ReadErrorLine(std::string& line);
    // The exit status; -1 when the child did not exit by itself or never started.
    int Wait();
    // Waits at most `timeout` for the child to end (0 only looks): its exit status as Wait()
    // gives it once it has ended, nothing while it still runs. Piped streams are not read
    // meanwhile; Wait() still collects them.
    std::optional<int> WaitFor(std::chrono::milliseconds timeout);
    std::string Out() const;
    std::string Err() const;

  private:
    void Reap(int status);

    std::unique_ptr<CScratchFolder> m_pCapture;
    pid_t m_pid = -1;
    int m_nStatus = -1;
    int m_nOutPipe = -1, m_nErrPipe = -1;
    std::string m_strOutPiped, m_strErrPiped, m_strErrBuffer;
};

struct CProgramResult {
    int nStatus = -1;
    std::string strOut, strErr;
};

// Runs a program to its end.
CProgramResult RunChildProgram(const std::vector<std::string>& argv,
                               const CChildOptions& options = {});

// The full path of a program found on PATH; empty when there is none.
std::string FindOnPath(const std::string& name);
