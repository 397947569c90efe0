// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Running a helper program: straight from an argument vector (no shell, so no argument is ever
// parsed as a command), with no input, under a time limit, and never outliving its caller.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The program's absolute path in a directory named on PATH, or empty. Empty and relative PATH
// entries are skipped: they would run whatever lies in the current folder.
std::string FindProgramOnPath(const std::string& name);

// Where a program's standard output goes: nowhere, or into arrBytes, of which at most nKeep
// bytes are kept (anything after them is read and dropped, so the program never blocks).
struct CProgramOutput {
    std::size_t nKeep = 0;
    std::vector<std::uint8_t> arrBytes;
};

// Runs the program at program (an absolute path) with arguments (arguments[0] is its name).
// Stdin and stderr are /dev/null, stdout too unless output is given; no other descriptor is
// passed on. The program is killed at the time limit, and when the calling thread or its
// process ends, so a killed caller leaves nothing running. True when it exited by itself with
// status 0.
bool RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                std::chrono::milliseconds timeLimit, CProgramOutput* output = nullptr);
