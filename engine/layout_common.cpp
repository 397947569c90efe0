// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/layout_common.h"

#include "engine/albumate_engine.h"
#include "engine/url_encode.h"

void PrimeLayoutTags(const CPageText& text, std::initializer_list<std::string_view> tags) {
    text.Prime(tags);
    text.Prime({"GALVISTAHTMLCONTENT", "<COMMENTARY>", "TITLEOFPAGE", "<NAME>", "BKGNDCOLOR",
                "BKGNDIMAGE", "TEXTCOLOR", "PREFIXFOLDER"});
}

std::size_t CountTag(const CPageText& text, std::string_view tag) {
    std::size_t count = 0;
    for (std::size_t at = text.Find(tag); at != CPageText::npos; at = text.Find(tag, at + 1))
        ++count;
    return count;
}

std::string CAlbumateEngine::FillPicture(CPageText& page, int j) {
    bool picture = FindTag(page, "PICTURE", 0) >= 0;
    bool size = FindTag(page, "IMFILESIZE", 0) >= 0;
    if (!picture && !size)
        return {};
    const IMAGEENTRY* entry = ImageCount() > 0 ? &Entry(j) : nullptr;
    std::string name = entry ? EntryPictureName(*entry, m_settings.m_nJpegQuality) : std::string();
    if (picture)
        ReplaceFirst(page, "PICTURE", entry ? EncodeUrlName(name) : g_strEmptyPicture);
    if (size)
        ReplaceFirst(page, "IMFILESIZE", entry ? FileSizeText(name) : std::string());
    return entry ? entry->m_strKey : std::string();
}

void CAlbumateEngine::FillThumbnail(CPageText& page, int j) {
    bool thumbnail = FindTag(page, "THUMBNAIL", 0) >= 0;
    bool tooltip = FindTag(page, "TOOLTIP", 0) >= 0;
    if (!thumbnail && !tooltip)
        return;
    const IMAGEENTRY* entry = ImageCount() > 0 ? &Entry(j) : nullptr;
    if (thumbnail)
        ReplaceFirst(page, "THUMBNAIL",
                     entry ? EncodeUrlName(EntryThumbnailName(*entry)) : g_strEmptyPicture);
    if (tooltip)
        ReplaceFirst(page, "TOOLTIP", entry ? TooltipText(entry->m_strKey) : std::string());
}
