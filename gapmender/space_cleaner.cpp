// SPDX-License-Identifier: GPL-3.0-or-later
#include "gapmender/space_cleaner.h"

#include "platform/files/fs_listing.h"
#include "platform/files/fs_paths.h"
#include "platform/files/fs_rename.h"

std::vector<std::string> SplitExtensions(std::string_view text) {
    std::vector<std::string> items;
    for (std::size_t end = text.find(';'); end != std::string_view::npos; end = text.find(';')) {
        items.emplace_back(text.substr(0, end));
        text.remove_prefix(end + 1);
    }
    return items;
}

bool MatchesExtension(std::string_view path, std::string_view item) {
    return path.ends_with(item);
}

namespace {

// Renames away the blanks of the file's name, leftmost first, until none is left or a rename
// is refused; `status` counts each one done.
std::string RemoveBlanks(std::string path, CCleanStatus& status, const CCleanObserver& observer) {
    const std::size_t nameStart = path.rfind('/') + 1; // 0 when there is no folder part
    for (std::size_t blank = path.find(' ', nameStart); blank != std::string::npos;
         blank = path.find(' ', blank + 1)) {
        std::string renamed = path;
        renamed[blank] = '_';
        if (!RenameNoReplace(path, renamed)) {
            // Listed once, though several items of the list may match the file.
            const std::string name = path.substr(nameStart);
            std::vector<std::string>& leftAlone = status.m_arrLeftAlone;
            if (PathExists(renamed) && (leftAlone.empty() || leftAlone.back() != name))
                leftAlone.push_back(name);
            break;
        }
        ++status.m_nReplacements;
        status.m_strFileName = path.substr(nameStart); // the name before this rename
        observer(status);
        path = std::move(renamed);
    }
    return path;
}

} // namespace

CCleanStatus CleanFolder(const std::string& folder, std::string_view extensions,
                         const CCleanObserver& observer) {
    const std::vector<std::string> items = SplitExtensions(extensions);
    CCleanStatus status;
    // The whole listing first: names made during the run are not met a second time.
    const std::vector<CFolderEntry> entries =
        folder.empty() ? std::vector<CFolderEntry>() : ListFolder(folder, "*");
    bool going = true;
    for (const CFolderEntry& entry : entries) {
        if (!going)
            break;
        if (entry.m_bFolder)
            continue;
        ++status.m_nFiles;
        status.m_strFileName = entry.m_strName;
        going = observer(status);
        std::string path = entry.m_strPath;
        for (const std::string& item : items)
            if (MatchesExtension(path, item))
                path = RemoveBlanks(std::move(path), status, observer);
        status.m_strFileName = FileNamePart(path);
        going = observer(status) && going;
    }
    status.m_strFileName = g_strFinished;
    observer(status);
    return status;
}
