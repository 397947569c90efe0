// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "--version" and "--help" for every program of the suite, answered before the program starts
// anything else, so that they work without a display.

#include "galvista_version.h"

#include <cstdio>
#include <cstring>

// Prints "<program> <version>" and returns true when "--version" is the only argument.
inline bool PrintVersionIfAsked(int argc, char** argv, const char* program) {
    if (argc != 2 || std::strcmp(argv[1], "--version") != 0)
        return false;
    std::printf("%s %s\n", program, GALVISTA_VERSION);
    return true;
}

// Prints `usage` and returns true when "--help" is the only argument.
inline bool PrintHelpIfAsked(int argc, char** argv, const char* usage) {
    if (argc != 2 || std::strcmp(argv[1], "--help") != 0)
        return false;
    std::fputs(usage, stdout);
    return true;
}
