// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Running a helper program: straight from an argument vector (no shell, so no argument is ever
// parsed as a command), with no input and its output discarded, under a time limit.

#include <chrono>
#include <string>
#include <vector>

// The program's absolute path in a directory named on PATH, or empty. Empty and relative PATH
// entries are skipped: they would run whatever lies in the current folder.
std::string FindProgramOnPath(const std::string& name);

// Runs the program at program (an absolute path) with arguments (arguments[0] is its name).
// Stdin, stdout and stderr are /dev/null; no other descriptor is passed on. A program still
// running at the time limit is killed. True when it exited by itself with status 0.
bool RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                std::chrono::milliseconds timeLimit);
