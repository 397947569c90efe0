// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/fs_listing.h"

#include "platform/files/fs_paths.h"

#include <algorithm>
#include <filesystem>
#include <fnmatch.h>
#include <system_error>

namespace {

// Lists a folder by path, keeping the names that match a finder pattern and sorting them in
// natural order. ListFolder passes each name through MatchesPattern, then sorts the kept entries
// with NaturalLess. That order walks both names together, comparing digit runs as numbers and
// other characters one by one with ASCII case folded. Nothing is shared between calls, so the
// matching and ordering functions also serve on their own.
char FoldCase(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Letters match either case; a backslash is a character like any other, not an escape.
bool MatchGlob(std::string_view name, std::string_view pattern) {
    return ::fnmatch(std::string(pattern).c_str(), std::string(name).c_str(),
                     FNM_CASEFOLD | FNM_NOESCAPE) == 0;
}

// Compares two digit runs by value; equal values compare equal whatever their leading zeros.
int CompareNumbers(std::string_view a, std::string_view b) {
    auto significant = [](std::string_view s) {
        std::size_t i = 0;
        // Stops before the last digit, so "000" becomes "0" and not an empty run.
        while (i + 1 < s.size() && s[i] == '0')
            ++i;
        return s.substr(i);
    };
    a = significant(a);
    b = significant(b);
    // Without leading zeros the longer run is the larger number, so "10" beats "9" on length
    // alone. Nothing is converted to an integer, so a run of any length cannot overflow.
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int NaturalCompare(std::string_view a, std::string_view b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            std::size_t ie = i, je = j;
            while (ie < a.size() && IsDigit(a[ie]))
                ++ie;
            while (je < b.size() && IsDigit(b[je]))
                ++je;
            if (int c = CompareNumbers(a.substr(i, ie - i), b.substr(j, je - j)))
                return c;
            // The runs may differ in length though equal in value, as "007" and "7" do, so each
            // index moves to the end of its own run.
            i = ie;
            j = je;
            continue;
        }
        char ca = FoldCase(a[i]), cb = FoldCase(b[j]);
        // Compared as unsigned, so bytes of 0x80 and above sort after ASCII whether or not char is
        // signed.
        if (ca != cb)
            return static_cast<unsigned char>(ca) < static_cast<unsigned char>(cb) ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}

} // namespace

bool MatchesPattern(std::string_view name, std::string_view pattern) {
    if (pattern == "*" || pattern == "*.*")
        return true;
    if (MatchGlob(name, pattern))
        return true;
    // For "background.*" the last two characters are cut and "background" is matched against the
    // whole name.
    return pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
           MatchGlob(name, pattern.substr(0, pattern.size() - 2));
}

bool NaturalLess(std::string_view a, std::string_view b) {
    if (int c = NaturalCompare(a, b))
        return c < 0;
    // "IMG_01" and "img_1" tie in the natural order; here the bytes decide and "IMG_01" comes
    // first.
    return a < b;
}

std::vector<CFolderEntry> ListFolder(const std::string& folder, std::string_view pattern) {
    bool readable = true;
    return ListFolder(folder, pattern, readable);
}

std::vector<CFolderEntry> ListFolder(const std::string& folder, std::string_view pattern,
                                     bool& readable) {
    namespace fs = std::filesystem;
    std::vector<CFolderEntry> entries;
    readable = false;
    if (folder.empty())
        return entries; // no folder given: nothing, rather than the working folder
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (!MatchesPattern(name, pattern))
            continue;
        // Kept apart from ec, so an entry that cannot be examined counts as no folder and does not
        // end the loop or make the listing unreadable.
        std::error_code statError;
        bool isFolder = it->is_directory(statError);
        entries.push_back({name, JoinPath(folder, name), isFolder});
    }
    // An error part-way still returns the entries gathered so far, sorted; only this flag tells
    // that some may be lacking.
    readable = !ec;
    std::sort(entries.begin(), entries.end(), [](const CFolderEntry& a, const CFolderEntry& b) {
        return NaturalLess(a.m_strName, b.m_strName);
    });
    return entries;
}
