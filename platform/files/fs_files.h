// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whole-file reads, writes and copies, and names taken exclusively. Every write goes to a
// temporary file in the target's folder that is renamed onto the target once complete: the
// target's name only ever names a whole file, a failure or a kill never leaves a truncated
// one, and a link or FIFO at the target is replaced, never written through.

#include "platform/files/file_descriptor.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

// Opens a regular file for reading without blocking on what is not one (a FIFO, a device):
// the descriptor (close-on-exec, blocking reads), invalid when path names no regular file.
CFileDescriptor OpenRegularFile(const std::string& path);

// Reads the whole file into `text`; false (and `text` empty) when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& text);

enum class EReadResult { kRead, kUnreadable, kTooLarge };
// Reads the whole file into `text` when it holds at most maxBytes; a larger file (or one that
// grows past it while read) is not read. `text` is empty unless the result is kRead.
EReadResult ReadFileWithin(const std::string& path, std::uint64_t maxBytes, std::string& text);

// Writes the parts one after the other as the file at path, replacing what is there.
// False when the file cannot be written; what was there is then left as it was.
bool WriteWholeFile(const std::string& path, std::initializer_list<std::string_view> parts);

// Copies a regular file, replacing `to` when it exists. Copying a file onto itself is a
// success that changes nothing. False when `from` cannot be read or `to` cannot be written.
bool CopyFileReplace(const std::string& from, const std::string& to);

enum class ECreateResult {
    kCreated, // the name was free and is now this call's
    kTaken,   // something (a file, folder or link, even a dangling one) has the name
    kFailed,  // the name could not be created for another reason
};

// Takes the name for a complete file holding the parts, only when nothing has it: of two
// callers at once, exactly one gets kCreated.
ECreateResult CreateNewFile(const std::string& path, std::initializer_list<std::string_view> parts);
// Takes the name for a new empty folder, only when nothing has it.
ECreateResult CreateNewFolder(const std::string& path);
