// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Readers that are not ours, to look at what our writers produced: Pillow (through
// read_back.py) and libtiff's tiffinfo, run as programs.

#include <map>
#include <string>
#include <vector>

// What the independent reader found in a file: format, size, mode, frames, rgbN, and details.
std::map<std::string, std::string> ReadBack(const std::string& path);
// What libtiff's tiffinfo prints about a file.
std::string TiffInfo(const std::string& path);
// The bytes of a file; empty when it cannot be read.
std::string ReadFileBytes(const std::string& path);
