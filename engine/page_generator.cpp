// SPDX-License-Identifier: GPL-3.0-or-later
// Finding the templates among the copied style files, and what every page shares.
#include "engine/albumate_engine.h"

#include "engine/html_escape.h"
#include "engine/layout_tags.h"
#include "engine/program_info.h"
#include "engine/style_folders.h"
#include "engine/url_encode.h"
#include "platform/files/fs_files.h"
#include "platform/files/fs_listing.h"
#include "platform/files/fs_paths.h"

#include <cstdio>

namespace {

// Templates are read as text: every CR LF pair becomes an LF.
std::string FromTextMode(const std::string& raw) {
    std::string text;
    text.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i)
        if (!(raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n'))
            text += raw[i];
    return text;
}

std::string ColorAttribute(const char* name, COLORREF color) {
    char text[64];
    std::snprintf(text, sizeof text, "%s=\"#%02x%02x%02x\"", name, GetRValue(color),
                  GetGValue(color), GetBValue(color));
    return text;
}

} // namespace

int CAlbumateEngine::GeneratePages() {
    if (m_settings.m_strPagesFolder.empty())
        return 1;
    // The listing is taken once: the pages written meanwhile hold no layout tag to act on.
    for (const CFolderEntry& entry : ListFolder(m_settings.m_strPagesFolder, "*.htm*")) {
        StopPoint();
        if (entry.m_bFolder)
            continue;
        std::string raw;
        // Only the style's templates were let in; one that grew since is passed over.
        if (ReadFileWithin(entry.m_strPath, kMaxPageTemplateBytes, raw) != EReadResult::kRead)
            continue;
        CPageText text(FromTextMode(raw));
        for (int layout = 0; layout < kLayoutRows; ++layout) {
            std::string_view layoutTag = g_strLayoutTags[layout][0];
            if (layoutTag.empty() || FindTag(text, layoutTag, 0) < 0)
                continue;
            for (int column = 1; column < kLayoutColumns; ++column) {
                std::string_view sectionTag = g_strLayoutTags[layout][column];
                if (sectionTag.empty() || FindTag(text, sectionTag, 0) < 0)
                    continue;
                if (entry.m_strPath == m_strCopiedBackground)
                    m_strCopiedBackground.clear();
                RemoveFile(entry.m_strPath);
                ++m_nTemplatesUsed;
                GenerateSection(text, layout, column - 1);
                break;
            }
            break;
        }
    }
    return 1;
}

void CAlbumateEngine::GenerateSection(CPageText& text, int layout, int section) {
    ReplaceFirst(text, g_strLayoutTags[layout][0], {});
    ReplaceFirst(text, g_strLayoutTags[layout][section + 1], {});
    switch (layout) {
    case kLayoutMainIndexPage:
        switch (section) {
        case 0:
            return GenerateMainPage(text);
        case 1:
            return GenerateIndexPages(text);
        case 2:
            return GenerateImagePages(text);
        }
        break;
    case kLayoutFrameSet:
        switch (section) {
        case 0:
            return GenerateFrameSetPage(text);
        case 1:
            return GenerateFirstPage(text);
        case 2:
            return GenerateListPage(text);
        case 3:
            return GenerateFrameImagePages(text);
        case 4:
            return GenerateTopPage(text);
        }
        break;
    case kLayoutMainSmallLarge:
        switch (section) {
        case 0:
            return GenerateSlideMainPage(text);
        case 1:
            return GenerateSmallPages(text);
        case 2:
            return GenerateLargePages(text);
        }
        break;
    }
}

void CAlbumateEngine::ReplaceCommonTags(CPageText& text, BOOL inDestFolder) {
    ReplaceFirst(text, "GALVISTAHTMLCONTENT",
                 "GalvistaHTML ver" + ProgramVersionText() + " [" + g_strMakerHomePage + "]");
    ReplaceFirst(text, "<COMMENTARY>", m_settings.m_strCommentary);
    // The title is plain text: it stands in <title> and attributes, never as markup.
    ReplaceFirst(text, "TITLEOFPAGE", EscapeHtml(m_settings.m_strTitle));
    ReplaceFirst(text, "<NAME>", m_settings.m_strName);
    ReplaceFirst(text, "BKGNDCOLOR", ColorAttribute("bgcolor", m_settings.m_crBkgndColor));
    if (FindTag(text, "BKGNDIMAGE", 0) >= 0)
        ReplaceFirst(text, "BKGNDIMAGE", BackgroundAttribute(inDestFolder));
    ReplaceFirst(text, "TEXTCOLOR", ColorAttribute("text", m_settings.m_crTextColor));
    // Every occurrence; an inserted prefix is not searched again.
    const std::string_view tag = "PREFIXFOLDER";
    const std::string prefix = EncodeUrlName(m_settings.m_strFolderPrefix);
    for (std::ptrdiff_t at = FindTag(text, tag, 0); at >= 0;
         at = FindTag(text, tag, at + static_cast<std::ptrdiff_t>(prefix.size())))
        ReplaceRange(text, at, at + static_cast<std::ptrdiff_t>(tag.size()), prefix);
}

std::string CAlbumateEngine::BackgroundAttribute(bool inDestFolder) {
    const std::string& image = m_settings.m_strBkgndImage;
    if (!m_settings.m_bUseBkgndImage || !IsFile(image))
        return {};
    std::string name(FileNamePart(image));
    std::string copy = JoinPath(m_settings.m_strPagesFolder, name);
    // Every page that names the background gets it copied; one copy serves them all until
    // something else is written over it.
    if (copy != m_strCopiedBackground) {
        if (m_createdOutput.Write(copy, [&] { return CopyFileReplace(image, copy); }))
            m_strCopiedBackground = copy;
        else
            NoteFailure(copy);
    }
    if (inDestFolder)
        return "background=\"" + EncodeUrlName(m_settings.m_strFolderPrefix) + "/" +
               EncodeUrlName(name) + "\"";
    return "background=\"" + EncodeUrlName(name) + "\"";
}

const IMAGEENTRY& CAlbumateEngine::Entry(int i) const {
    return m_arrImages[static_cast<std::size_t>(std::min(i, ImageCount() - 1))];
}

std::string CAlbumateEngine::TooltipText(const std::string& key) const {
    // Plain text for a title attribute: a quote in it must not end the attribute.
    auto it = m_mapTooltips.find(key);
    return it == m_mapTooltips.end() ? std::string() : EscapeHtml(it->second);
}

std::string CAlbumateEngine::DescriptionText(const std::string& key) const {
    auto it = m_mapDescriptions.find(key);
    if (it == m_mapDescriptions.end())
        return {};
    // Only the first line break becomes a tag; the others stay as typed.
    std::string text = it->second;
    if (std::size_t lf = text.find('\n'); lf != std::string::npos)
        text.replace(lf, 1, "<BR>");
    if (std::size_t cr = text.find('\r'); cr != std::string::npos)
        text.erase(cr, 1);
    return text;
}

std::string CAlbumateEngine::FileSizeText(const std::string& pictureName) const {
    std::string path = JoinPath(m_settings.m_strPagesFolder, pictureName);
    if (!PathExists(path))
        return {};
    std::uintmax_t n = GetFileLength(path);
    if (n < 1024)
        return std::to_string(n) + "b";
    if (n < 1048576)
        return std::to_string(n / 1024) + "Kb";
    return std::to_string(n / 1048576) + "Mb";
}

std::string CAlbumateEngine::PageLink(std::string_view stem, int number) const {
    std::string name(stem);
    if (number > 0)
        name += std::to_string(number);
    return EncodeUrlName(name + m_settings.m_strPageExt);
}

std::string CAlbumateEngine::PagesFolderLink(std::string_view stem, int number) const {
    return EncodeUrlName(m_settings.m_strFolderPrefix) + "/" + PageLink(stem, number);
}

std::string CAlbumateEngine::MainPageLink() const {
    return "../" + EncodeUrlName(m_settings.m_strMainPageName);
}

void CAlbumateEngine::WriteGeneratedPage(std::string path, const CPageText& text) {
    StopPoint();
    SetPageExtension(path);
    if (!WritePage(path, text))
        NoteFailure(path);
    ReportProgress(70, 100, "Preparing " + path + " ...");
}
