// SPDX-License-Identifier: GPL-3.0-or-later
// Output folders and names: a publication never overwrites an earlier one.
#include "engine/albumate_engine.h"

#include "engine/latest_publication.h"
#include "engine/page_writer.h"
#include "platform/files/fs_files.h"
#include "platform/files/fs_paths.h"

namespace {

// What the main page's name holds from its reservation until the run writes the page: a
// complete page, so that a run killed in between leaves no empty or cut page behind.
constexpr std::string_view kStandInPage =
    "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Gallery</title></head>\n"
    "<body><p>This gallery is being written. If this page stays, its publication was "
    "interrupted.</p></body></html>\n";

// name[i] for a name without extension (or whose only dot leads it), else base[i].ext.
std::string NumberedName(std::string_view name, int number) {
    std::string tag = "[" + std::to_string(number) + "]";
    std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0)
        return std::string(name) + tag;
    return std::string(name.substr(0, dot)) + tag + std::string(name.substr(dot));
}

// Takes the first of path, name[1], name[2] ... that create() finds free, in the order
// MakeUniquePath would try them. Returns the name taken, or the one where creating failed
// for another reason than a taken name (created then false).
template <class FCreate>
std::string TakeUniquePath(const std::string& path, FCreate&& create, bool& created) {
    std::size_t slash = path.rfind('/');
    std::string_view name = slash == std::string::npos ? std::string_view(path)
                                                       : std::string_view(path).substr(slash + 1);
    std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    std::string candidate = path;
    for (int i = 1;; ++i) {
        const ECreateResult result = create(candidate);
        if (result != ECreateResult::kTaken) {
            created = result == ECreateResult::kCreated;
            return candidate;
        }
        candidate = folder + NumberedName(name, i);
    }
}

} // namespace

std::string CAlbumateEngine::MakeUniquePath(const std::string& path) const {
    std::size_t slash = path.rfind('/');
    std::string_view name = slash == std::string::npos ? std::string_view(path)
                                                       : std::string_view(path).substr(slash + 1);
    std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    std::string candidate = path;
    for (int i = 1; PathExists(candidate); ++i)
        candidate = folder + NumberedName(name, i);
    return candidate;
}

void CAlbumateEngine::SetPageExtension(std::string& path) const {
    SetFileExtension(path, m_settings.m_strPageExt);
}

bool CAlbumateEngine::TakeLatestPublication() {
    CAlbumateSettings& s = m_settings;
    const std::optional<CLatestPublication> latest =
        FindLatestPublication(s.m_strDestFolder, s.m_strFolderPrefix, s.m_strMainPageName);
    if (!latest)
        return false;
    // A stand-in reserved earlier stays when it is the latest main page: the run replaces it.
    if (latest->m_strMainPagePath != m_strReservedMainPage)
        m_mainPageStandIn.RemoveAll();
    m_createdOutput.Clear();
    s.m_strPagesFolder = latest->m_strPagesFolder;
    s.m_strFolderPrefix = std::string(FileNamePart(s.m_strPagesFolder));
    s.m_strMainPagePath = latest->m_strMainPagePath;
    m_strReservedMainPage = s.m_strMainPagePath;
    m_bUpdatesEarlier = true;
    return true;
}

void CAlbumateEngine::PrepareOutputFolders() {
    CAlbumateSettings& s = m_settings;
    m_bUpdatesEarlier = false;
    if (s.m_bUpdateLatest && TakeLatestPublication()) {
        s.m_strMainPageName = std::string(FileNamePart(s.m_strMainPagePath));
        const std::size_t dot = s.m_strMainPageName.rfind('.');
        s.m_strPageExt = dot == std::string::npos ? std::string() : s.m_strMainPageName.substr(dot);
        return;
    }
    m_mainPageStandIn.RemoveAll();
    m_strReservedMainPage.clear();
    m_createdOutput.Clear();
    // Each name is taken by creating it, never after a look that another publisher could
    // beat. A folder that cannot be created is noticed by the run: nothing can be written
    // there. What is created belongs to this publication until its run completes.
    bool created = false;
    s.m_strPagesFolder =
        TakeUniquePath(JoinPath(s.m_strDestFolder, s.m_strFolderPrefix), CreateNewFolder, created);
    if (created)
        m_createdOutput.Note(s.m_strPagesFolder);
    s.m_strFolderPrefix = std::string(FileNamePart(s.m_strPagesFolder));
    s.m_strMainPagePath = TakeUniquePath(
        JoinPath(s.m_strDestFolder, s.m_strMainPageName),
        [](const std::string& path) { return CreateNewFile(path, {kStandInPage}); }, created);
    if (created) {
        m_strReservedMainPage = s.m_strMainPagePath;
        m_createdOutput.Note(s.m_strMainPagePath);
        m_mainPageStandIn.Note(s.m_strMainPagePath);
    }
    s.m_strMainPageName = std::string(FileNamePart(s.m_strMainPagePath));
    std::size_t dot = s.m_strMainPageName.rfind('.');
    s.m_strPageExt = dot == std::string::npos ? std::string() : s.m_strMainPageName.substr(dot);
}
