// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/latest_publication.h"

#include "engine/update_manifest.h"
#include "engine/url_encode.h"
#include "platform/files/file_descriptor.h"
#include "platform/files/fs_files.h"
#include "platform/files/fs_listing.h"
#include "platform/files/fs_paths.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <unistd.h>
#include <vector>

namespace {

// What may stand before a link's value: its attribute's quote or "=", or url( in a style.
bool StartsAValue(char c) {
    // These four characters are what separates a link from the same text inside a longer path or
    // in running prose.
    return c == '"' || c == '\'' || c == '=' || c == '(';
}

// The main pages of the series in the listing, highest number first.
std::vector<std::string> MainPagesOfSeries(const std::vector<CFolderEntry>& listing,
                                           const std::string& mainPageName) {
    std::vector<std::pair<int, std::string>> numbered;
    for (const CFolderEntry& entry : listing) {
        const int number = NumberInSeries(entry.m_strName, mainPageName);
        if (number >= 0 && IsPlainFile(entry.m_strPath))
            numbered.emplace_back(number, entry.m_strPath);
    }
    // Pairs compare by number first, so numbers sort as numbers: page 10 comes before page 9,
    // which a sort by name would reverse.
    std::ranges::sort(numbered, std::greater<>());
    std::vector<std::string> pages;
    for (auto& [number, path] : numbered)
        pages.push_back(std::move(path));
    return pages;
}

// The recorded page is tried first and the series second, highest number first; both must link
// into the folder, so a stale record falls through to the search. Empty means no page qualifies.
std::string PairedIn(const std::vector<CFolderEntry>& listing, const std::string& destFolder,
                     const std::string& pagesFolder, const std::string& mainPageName,
                     const std::string& recorded) {
    const std::string folderName(FileNamePart(pagesFolder));
    // A recorded name counts only as a member of the series without "/", which keeps the joined
    // path directly inside the destination folder.
    if (NumberInSeries(recorded, mainPageName) >= 0 && recorded.find('/') == std::string::npos) {
        const std::string path = JoinPath(destFolder, recorded);
        if (IsPlainFile(path) && LinksIntoFolder(path, folderName))
            return path;
    }
    for (const std::string& page : MainPagesOfSeries(listing, mainPageName))
        if (LinksIntoFolder(page, folderName))
            return page;
    return {};
}

} // namespace

int NumberInSeries(std::string_view name, std::string_view plain) {
    if (name == plain)
        return 0;
    // Split as the numbering does: a leading dot is no extension.
    const std::size_t dot = plain.rfind('.');
    const bool extension = dot != std::string_view::npos && dot != 0;
    const std::string_view stem = extension ? plain.substr(0, dot) : plain;
    const std::string_view tail = extension ? plain.substr(dot) : std::string_view();
    // The 3 stands for two brackets and at least one digit. It also keeps stem and tail from
    // overlapping in a short name. For plain "default.htm", "default[2].htm" has 14 characters,
    // exactly 7 + 4 + 3, and leaves the tag "[2]".
    if (name.size() < stem.size() + tail.size() + 3 || !name.starts_with(stem) ||
        !name.ends_with(tail))
        return -1;
    std::string_view tag = name.substr(stem.size(), name.size() - stem.size() - tail.size());
    if (tag.front() != '[' || tag.back() != ']')
        return -1;
    tag = tag.substr(1, tag.size() - 2);
    // A first digit of 1 to 9 gives each number a single spelling: "[0]", "[02]" and "[-1]" are
    // refused, and 0 stays reserved for the plain name.
    if (tag.empty() || tag.front() < '1' || tag.front() > '9')
        return -1;
    int number = 0;
    auto [end, ec] = std::from_chars(tag.data(), tag.data() + tag.size(), number);
    // The whole tag must be digits: "[2x]" stops the parse early, and a number too large for int
    // sets an error; both give -1.
    return ec == std::errc() && end == tag.data() + tag.size() ? number : -1;
}

bool LinksIntoFolder(const std::string& pagePath, std::string_view folderName) {
    const std::string link = EncodeUrlName(folderName) + "/";
    CFileDescriptor fd(OpenRegularFile(pagePath));
    if (!fd.Valid())
        return false;
    // The window keeps the end of the last chunk, so that a link across two chunks is seen.
    std::string window;
    std::vector<char> buffer(1 << 16);
    for (;;) {
        const ssize_t n = ::read(fd.Get(), buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        // End of file and a read error both end the search as "no link".
        if (n <= 0)
            return false;
        window.append(buffer.data(), static_cast<std::size_t>(n));
        // The search starts at 1 because a match needs a character before it to test. A link at
        // the very start of the page has none and does not count.
        for (std::size_t at = window.find(link, 1); at != std::string::npos;
             at = window.find(link, at + 1))
            if (StartsAValue(window[at - 1]))
                return true;
        // Keeping as many bytes as the link is long holds the character before a split link plus
        // all but its last byte. A full link left at position 0 was already tested in this round,
        // and the window stays bounded by one chunk plus that tail.
        if (window.size() > link.size())
            window.erase(0, window.size() - link.size());
    }
}

std::string PairedMainPage(const std::string& destFolder, const std::string& pagesFolder,
                           const std::string& mainPageName) {
    std::string recorded;
    // The result needs no test here: whatever name comes back, PairedIn accepts it only after its
    // own checks.
    ReadManifestMainPage(JoinPath(pagesFolder, g_strUpdateManifestName), recorded);
    return PairedIn(ListFolder(destFolder, "*"), destFolder, pagesFolder, mainPageName, recorded);
}

std::optional<CLatestPublication> FindLatestPublication(const std::string& destFolder,
                                                        const std::string& folderPrefix,
                                                        const std::string& mainPageName,
                                                        std::string* linkedFolder) {
    const std::vector<CFolderEntry> listing = ListFolder(destFolder, "*");
    int folderNumber = -1;
    std::string pagesFolder;
    for (const CFolderEntry& entry : listing) {
        const int number = entry.m_bFolder ? NumberInSeries(entry.m_strName, folderPrefix) : -1;
        // Starting from -1, the plain folder (0) qualifies and files or foreign names do not. Gaps
        // do not matter: with numbers 0, 1 and 3, the folder numbered 3 wins.
        if (number > folderNumber) {
            folderNumber = number;
            pagesFolder = entry.m_strPath;
        }
    }
    if (folderNumber < 0)
        return std::nullopt;
    // Written through, a link would take the update's files and removals somewhere else.
    if (!IsPlainFolder(pagesFolder)) {
        // The search ends here and does not fall back to a lower number; the caller learns which
        // path stopped it.
        if (linkedFolder)
            *linkedFolder = pagesFolder;
        return std::nullopt;
    }
    std::string recorded;
    const bool known =
        ReadManifestMainPage(JoinPath(pagesFolder, g_strUpdateManifestName), recorded);
    std::string mainPage = PairedIn(listing, destFolder, pagesFolder, mainPageName, recorded);
    // Either proof is enough: a manifest that was read, or a main page linking in. With a manifest
    // alone the result carries an empty main page path.
    if (!known && mainPage.empty())
        return std::nullopt;
    return CLatestPublication{pagesFolder, mainPage};
}
