// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/page_writer.h"

#include "platform/files/fs_files.h"
#include "platform/files/fs_paths.h"

void CPageWriter::WriteGeneratedPage(std::string path, const CPageBuffer& text) {
    // The stop is looked at before anything is written, so a stopped run throws here without
    // starting this page.
    StopPoint();
    // The path is a by-value copy because it changes here; the failure list and the report both
    // use the changed path.
    SetFileExtension(path, m_settings.m_strPageExt);
    if (!WritePage(path, text))
        m_output.m_arrFailedFiles.push_back(path);
    m_report(70, 100, "Preparing " + path + " ...");
}

bool CPageWriter::WritePage(const std::string& path, const CPageBuffer& text) {
    if (path == m_output.m_strCopiedBackground)
        m_output.m_strCopiedBackground.clear();
    // Staging only stores the joined halves of the buffer and touches no file, so it reports
    // success. The background path above is forgotten in this case too.
    if (m_output.m_pStagedPages) {
        m_output.m_pStagedPages->emplace_back(path,
                                              std::string(text.Head()) + std::string(text.Tail()));
        return true;
    }
    // Another publisher may hold the main page's name when this run reserved none.
    const bool mayReplace =
        path != m_settings.m_strMainPagePath || path == m_output.m_strReservedMainPage;
    // For the main page path with no matching reservation mayReplace is false, and any result but
    // kCreated makes the write fail.
    return m_output.m_created.Write(path, [&] {
        if (mayReplace)
            return WriteWholeFile(path, {text.Head(), text.Tail()});
        return CreateNewFile(path, {text.Head(), text.Tail()}) == ECreateResult::kCreated;
    });
}

void CPageWriter::CopyBackground(const std::string& image, const std::string& copy) {
    // One copy serves every page until something else is written over it.
    if (copy == m_output.m_strCopiedBackground)
        return;
    // The path is remembered only after a successful copy, so a failed one is tried again for the
    // next page and may be listed more than once.
    if (m_output.m_created.Write(copy, [&] { return CopyFileReplace(image, copy); }))
        m_output.m_strCopiedBackground = copy;
    else
        m_output.m_arrFailedFiles.push_back(copy);
}

void CPageWriter::RemoveTemplate(const std::string& path) {
    if (path == m_output.m_strCopiedBackground)
        m_output.m_strCopiedBackground.clear();
    RemoveFile(path);
}

void SetFileExtension(std::string& path, std::string_view extension) {
    // The dot must lie in the file name: with ".html", "/a.b/page" becomes "/a.b/page.html" and
    // "index.old.htm" becomes "index.old.html".
    std::size_t nameStart = path.rfind('/');
    nameStart = nameStart == std::string::npos ? 0 : nameStart + 1;
    std::size_t dot = path.rfind('.');
    if (dot != std::string::npos && dot >= nameStart)
        path.erase(dot);
    path += extension;
}
