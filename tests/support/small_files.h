// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small text files and folder listings for the tests, through the standard library only.

#include <string>
#include <vector>

// Writes the text as the file at path, making the folders leading to it.
void WriteText(const std::string& path, const std::string& text);
std::string ReadText(const std::string& path); // empty when missing
bool Exists(const std::string& path);          // a dangling link exists too
// The names directly in a folder, sorted.
std::vector<std::string> FolderNames(const std::string& folder);
