// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Directory listing as the system expects it: the entries directly inside one folder whose
// names match a finder pattern, in a deterministic natural order.

#include <string>
#include <string_view>
#include <vector>

struct CFolderEntry {
    std::string m_strName;  // the entry's name, without folder
    std::string m_strPath;  // folder + "/" + name
    bool m_bFolder = false; // a folder, or a link to one
    bool m_bLink = false;   // a link (ListOpenFolder tells; ListFolder leaves it false)
};

// Entries of `folder` (never "." or "..") whose names match `pattern`, sorted with
// NaturalLess. An empty folder path, or a folder that does not exist or cannot be read,
// gives an empty list.
std::vector<CFolderEntry> ListFolder(const std::string& folder, std::string_view pattern);
// The same, telling a folder that cannot be listed (missing, not a folder, no permission,
// an error part-way) from an empty one: `readable` becomes false for those.
std::vector<CFolderEntry> ListFolder(const std::string& folder, std::string_view pattern,
                                     bool& readable);

// The finder's pattern rules: "*" matches any run of characters, "?" exactly one, letters
// match either case; "*" and "*.*" match every name, and a pattern ending in ".*" also
// matches the name without any extension ("background.*" matches "background").
bool MatchesPattern(std::string_view name, std::string_view pattern);

// Natural, case-insensitive order: runs of digits compare by their value (IMG_9 before
// IMG_10); names equal under that order fall back to their bytes, so the order is total.
bool NaturalLess(std::string_view a, std::string_view b);
