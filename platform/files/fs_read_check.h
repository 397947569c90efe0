// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Telling a file the system cannot read from one whose content a reader refused, once a
// reader has failed on it.

#include <string>

// The error met opening the file or reading it through to its end (no permission, an I/O
// error, gone); 0 when it reads to its end, or is no regular file (nothing the system refused).
int FileReadError(const std::string& path);
