// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whole-file reads, writes and copies. A write or copy that fails half-way removes the
// partial file, so a failure never leaves a truncated file behind.

#include <initializer_list>
#include <string>
#include <string_view>

// Opens a regular file for reading without blocking on what is not one (a FIFO, a device):
// the descriptor (close-on-exec, blocking reads) or -1 when path names no regular file.
int OpenRegularFile(const std::string& path);

// Reads the whole file into `text`; false (and `text` empty) when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& text);

// Creates the file, or empties an existing one, and writes the parts one after the other.
// False when the file cannot be created or written.
bool WriteWholeFile(const std::string& path, std::initializer_list<std::string_view> parts);

// Copies a regular file, replacing `to` when it exists. Copying a file onto itself is a
// success that changes nothing. False when `from` cannot be read or `to` cannot be written.
bool CopyFileReplace(const std::string& from, const std::string& to);
