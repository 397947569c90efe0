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

// A small EPS drawing of 40 x 20 points: the left half blue, the right half red.
inline constexpr char kBlueRedEps[] = "%!PS-Adobe-3.0 EPSF-3.0\n"
                                      "%%BoundingBox: 0 0 40 20\n"
                                      "0 0 1 setrgbcolor 0 0 20 20 rectfill\n"
                                      "1 0 0 setrgbcolor 20 0 20 20 rectfill\n"
                                      "showpage\n";

// The example luminance quantisation table every JPEG encoder scales by the quality, scaled
// for `quality` and sorted, as read_back.py prints it.
std::string ScaledLumaTable(int quality);
