// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Path strings ("/"-separated) and questions about what a path names.

#include <cstdint>
#include <string>
#include <string_view>

// The folder that holds the running program, links resolved; empty if it cannot be found.
std::string ProgramFolder();

// folder + "/" + name, without doubling a "/" the folder already ends with; just the name
// when the folder is empty.
std::string JoinPath(std::string_view folder, std::string_view name);

// The text after the last "/" (the whole path when there is none).
std::string_view FileNamePart(std::string_view path);

// The text before the last "/" (empty when there is none).
std::string_view FolderPart(std::string_view path);

// True when a directory search would find an entry: a file, a folder, or even a dangling
// link, all count.
bool PathExists(const std::string& path);
bool IsFolder(const std::string& path); // links followed
bool IsFile(const std::string& path);   // a regular file, links followed
// What the path itself names, a link never taken for what it leads to.
bool IsPlainFolder(const std::string& path);
bool IsPlainFile(const std::string& path); // a regular file
bool IsLink(const std::string& path);

// The size of the regular file at path; 0 when there is none.
std::uintmax_t FileLength(const std::string& path);

// The path with every link resolved; empty when it leads nowhere.
std::string RealPath(const std::string& path);

// True when both paths name the same existing file.
bool SameFile(const std::string& a, const std::string& b);

bool CreateFolder(const std::string& path); // one level; false when it fails or exists
// Removes the file (or the link, never what it leads to) at path; never a folder.
bool RemoveFile(const std::string& path);
// Removes the folder at path while it is empty; never a link, nor a folder holding anything.
bool RemoveFolder(const std::string& path);
