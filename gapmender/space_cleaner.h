// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Replaces the blanks in the names of a folder's image files by underscores, one rename per
// blank, never replacing a file that already has the new name.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The items of an extension list: each one ended by ";"; the text after the last ";" is none.
std::vector<std::string> SplitExtensions(std::string_view text);

// True when the path ends with the item, byte for byte; an empty item matches every path.
bool MatchesExtension(std::string_view path, std::string_view item);

// The state shown after each step of a run.
struct CCleanStatus {
    std::string m_strFileName; // the file being worked on, or the closing words
    int m_nReplacements = 0;   // blanks replaced so far
    int m_nFiles = 0;          // files met so far
    // Names of files left with blanks because the name without them was taken already.
    std::vector<std::string> m_arrLeftAlone;
};

// Called after each step; returning false stops the run before the next file.
using CCleanObserver = std::function<bool(const CCleanStatus&)>;

inline constexpr char g_strFinished[] = "Program has finished of work";

// Cleans the files directly in `folder` whose paths match an item of `extensions`. The folder
// is listed once, before any rename, so a renamed file is not met again. The last status
// reported holds g_strFinished; the result is the final status.
CCleanStatus CleanFolder(const std::string& folder, std::string_view extensions,
                         const CCleanObserver& observer);
