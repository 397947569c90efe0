// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/layout_context.h"

#include "engine/html_escape.h"
#include "engine/template_ops.h"
#include "engine/url_encode.h"
#include "platform/files/fs_paths.h"

#include <algorithm>

// Turns the publication's settings, images and captions into the texts and links the layouts
// insert into pages. Caption lookups take an image key and give empty text when there is none, and
// the link builders all encode names and build on PageLink where a page number is involved. Entry
// clamps high indexes to the last image, so it needs a list with at least one.
const IMAGEENTRY& CLayoutContext::Entry(int i) const {
    return m_arrImages[static_cast<std::size_t>(std::min(i, ImageCount() - 1))];
}

std::string CLayoutContext::TooltipText(const std::string& key) const {
    // Plain text for a title attribute: a quote in it must not end the attribute.
    auto it = m_mapTooltips.find(key);
    return it == m_mapTooltips.end() ? std::string() : EscapeHtml(it->second);
}

std::string CLayoutContext::DescriptionText(const std::string& key) const {
    auto it = m_mapDescriptions.find(key);
    if (it == m_mapDescriptions.end())
        return {};
    // Only the first line break becomes <BR>; the others stay as typed.
    std::string text = it->second;
    // With "a\r\nb" the line feed goes first, giving "a\r<BR>b", then the carriage return is
    // dropped, giving "a<BR>b".
    if (std::size_t lf = text.find('\n'); lf != std::string::npos)
        text.replace(lf, 1, "<BR>");
    if (std::size_t cr = text.find('\r'); cr != std::string::npos)
        text.erase(cr, 1);
    return text;
}

std::string CLayoutContext::FileSizeText(const std::string& pictureName) const {
    std::string path = JoinPath(m_settings.m_strPagesFolder, pictureName);
    if (!PathExists(path))
        return {};
    std::uintmax_t n = GetFileLength(path);
    if (n < 1024)
        return std::to_string(n) + "b";
    // Division rounds down: 1536 bytes show as "1Kb" and 1048575 as "1023Kb".
    if (n < 1048576)
        return std::to_string(n / 1024) + "Kb";
    return std::to_string(n / 1048576) + "Mb";
}

std::string CLayoutContext::PageLink(std::string_view stem, int number) const {
    std::string name(stem);
    // Zero means a page without a number, such as "firstpage".
    if (number > 0)
        name += std::to_string(number);
    return EncodeUrlName(name + m_settings.m_strPageExt);
}

std::string CLayoutContext::PagesFolderLink(std::string_view stem, int number) const {
    return EncodeUrlName(m_settings.m_strFolderPrefix) + "/" + PageLink(stem, number);
}

std::string CLayoutContext::MainPageLink() const {
    return "../" + EncodeUrlName(m_settings.m_strMainPageName);
}
