// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Files the tests read: the pictures kept in tests/data, and the outside programs some
// behaviours need.

#include <string>

// The path of a file under tests/data (its folders keep their origin and licence).
std::string TestDataPath(const std::string& relative);

// Ghostscript renders EPS files; tools/install-deps.sh installs it.
bool GhostscriptInstalled();
inline constexpr const char* kGhostscriptMissing =
    "Ghostscript (gs) is not on the PATH: tools/install-deps.sh installs it";

// The example luminance quantisation table every JPEG encoder scales by the quality, scaled
// for `quality` and sorted, as read_back.py prints it.
std::string ScaledLumaTable(int quality);
