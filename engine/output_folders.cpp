// SPDX-License-Identifier: GPL-3.0-or-later
// Output folders and names: a publication never overwrites an earlier one.
#include "engine/albumate_engine.h"

#include "platform/fs_paths.h"

namespace {

// name[i] for a name without extension (or whose only dot leads it), else base[i].ext.
std::string NumberedName(std::string_view name, int number) {
    std::string tag = "[" + std::to_string(number) + "]";
    std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0)
        return std::string(name) + tag;
    return std::string(name.substr(0, dot)) + tag + std::string(name.substr(dot));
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
    std::size_t nameStart = path.rfind('/');
    nameStart = nameStart == std::string::npos ? 0 : nameStart + 1;
    std::size_t dot = path.rfind('.');
    if (dot != std::string::npos && dot >= nameStart)
        path.erase(dot);
    path += m_settings.m_strPageExt;
}

void CAlbumateEngine::PrepareOutputFolders() {
    CAlbumateSettings& s = m_settings;
    s.m_strPagesFolder = MakeUniquePath(JoinPath(s.m_strDestFolder, s.m_strFolderPrefix));
    // A folder that cannot be created is noticed by the run: nothing can be written there.
    // One that is created belongs to this publication until its run completes.
    m_createdOutput.Clear();
    if (CreateFolder(s.m_strPagesFolder))
        m_createdOutput.Note(s.m_strPagesFolder);
    s.m_strFolderPrefix = std::string(FileNamePart(s.m_strPagesFolder));
    s.m_strMainPagePath = MakeUniquePath(JoinPath(s.m_strDestFolder, s.m_strMainPageName));
    s.m_strMainPageName = std::string(FileNamePart(s.m_strMainPagePath));
    std::size_t dot = s.m_strMainPageName.rfind('.');
    s.m_strPageExt = dot == std::string::npos ? std::string() : s.m_strMainPageName.substr(dot);
}
