// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Opening an image file for the codec libraries that read through stdio. Only a regular file
// opens: a FIFO or a device would block the reader or never end.

#include <cstddef>
#include <cstdio>
#include <string>

// The file at path opened for reading, or null when it is not a readable regular file.
std::FILE* OpenSourceStream(const std::string& path);

// True when the file at path is a regular file that starts with the given bytes.
bool SourceStartsWith(const std::string& path, const unsigned char* bytes, std::size_t count);
