// SPDX-License-Identifier: GPL-3.0-or-later
// Output folders and names: a publication never overwrites an earlier one.
#include "engine/albumate_engine.h"

#include "engine/latest_publication.h"
#include "engine/page_writer.h"
#include "engine/url_encode.h"
#include "platform/files/fs_files.h"
#include "platform/files/fs_paths.h"

namespace {

// What the main page's name holds from its reservation until the run writes the page: a
// complete page, so that a run killed in between leaves no empty or cut page behind. It names
// its pages folder, so that the next update takes the two back together.
std::string StandInPage(const std::string& pagesFolder) {
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Gallery</title>\n"
           "<meta name=\"galvista-pages\" content=\"" +
           EncodeUrlName(FileNamePart(pagesFolder)) +
           "/\"></head>\n<body><p>This gallery is being written. If this page stays, its "
           "publication was interrupted.</p></body></html>\n";
}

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

void CAlbumateEngine::ReserveMainPage() {
    CAlbumateSettings& s = m_settings;
    bool created = false;
    const std::string standIn = StandInPage(s.m_strPagesFolder);
    s.m_strMainPagePath = TakeUniquePath(
        JoinPath(s.m_strDestFolder, m_strMainPageSeries),
        [&](const std::string& path) { return CreateNewFile(path, {standIn}); }, created);
    m_strReservedMainPage.clear();
    if (created) {
        m_strReservedMainPage = s.m_strMainPagePath;
        if (!m_bUpdatesEarlier)
            m_createdOutput.Note(s.m_strMainPagePath);
        m_mainPageStandIn.Note(s.m_strMainPagePath);
    }
    TakeMainPageName();
}

void CAlbumateEngine::TakeMainPageName() {
    CAlbumateSettings& s = m_settings;
    s.m_strMainPageName = std::string(FileNamePart(s.m_strMainPagePath));
    const std::size_t dot = s.m_strMainPageName.rfind('.');
    s.m_strPageExt = dot == std::string::npos ? std::string() : s.m_strMainPageName.substr(dot);
}

bool CAlbumateEngine::TakeLatestPublication() {
    CAlbumateSettings& s = m_settings;
    std::string linked;
    const std::optional<CLatestPublication> latest =
        FindLatestPublication(s.m_strDestFolder, s.m_strFolderPrefix, m_strMainPageSeries, &linked);
    if (!linked.empty())
        m_arrLinkedFolders.push_back(linked);
    if (!latest)
        return false;
    // A stand-in reserved earlier stays when it is the latest main page: the run replaces it.
    if (latest->m_strMainPagePath != m_strReservedMainPage)
        m_mainPageStandIn.RemoveAll();
    m_createdOutput.Clear();
    m_bUpdatesEarlier = true;
    s.m_strPagesFolder = latest->m_strPagesFolder;
    s.m_strFolderPrefix = std::string(FileNamePart(s.m_strPagesFolder));
    s.m_strMainPagePath = latest->m_strMainPagePath;
    m_strReservedMainPage = s.m_strMainPagePath;
    // No main page links into the folder (its own was removed, or the record names another's):
    // a new name, never another publication's page.
    if (s.m_strMainPagePath.empty())
        ReserveMainPage();
    return true;
}

void CAlbumateEngine::TakeUpdatedMainPage() {
    CAlbumateSettings& s = m_settings;
    // An update that ran while this one waited may have written the main page this one
    // reserved a new name for.
    const std::string paired =
        PairedMainPage(s.m_strDestFolder, s.m_strPagesFolder, m_strMainPageSeries);
    if (paired.empty() || paired == s.m_strMainPagePath)
        return;
    m_mainPageStandIn.RemoveAll();
    s.m_strMainPagePath = paired;
    m_strReservedMainPage = paired;
    TakeMainPageName();
}

void CAlbumateEngine::PrepareOutputFolders() {
    CAlbumateSettings& s = m_settings;
    m_bUpdatesEarlier = false;
    m_arrLinkedFolders.clear();
    m_strMainPageSeries = s.m_strMainPageName;
    if (s.m_bUpdateLatest && TakeLatestPublication()) {
        TakeMainPageName();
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
    ReserveMainPage();
}
