// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/names_cleaning.h"

#include "engine/publication_defaults.h"
#include "engine/text_case.h"

#include <string_view>

namespace {

// Comparing sizes is enough to detect a change, since characters are only dropped, never replaced.
bool RemoveCharacters(std::string& text, std::string_view set) {
    std::string kept;
    kept.reserve(text.size());
    for (char c : text)
        if (set.find(c) == std::string_view::npos)
            kept += c;
    bool changed = kept.size() != text.size();
    text = std::move(kept);
    return changed;
}

constexpr std::string_view kNameCharacters = "\\/:*?\"<>|";
constexpr std::string_view kPrefixCharacters = "\\/:*?\"<>| ";

} // namespace

bool CleanMainPageName(std::string& name) {
    bool changed = false;
    if (name.empty()) {
        name = kDefaultMainPageName;
        changed = true;
    }
    name = LowerAscii(name);
    // The call stands left of || so that it runs even when changed is already true; the other way
    // round, short-circuiting would skip the removal.
    changed = RemoveCharacters(name, kNameCharacters) || changed;
    // Lower-casing came first, so "Index.HTM" passes as "index.htm", while "My:Page" ends as
    // "mypage.html".
    if (name.find(".htm") == std::string::npos) {
        name += ".html";
        changed = true;
    }
    return changed;
}

bool CleanFolderPrefix(std::string& prefix) {
    prefix = LowerAscii(prefix);
    return RemoveCharacters(prefix, kPrefixCharacters);
}
