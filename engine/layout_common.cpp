// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/layout_common.h"

#include "engine/albumate_engine.h"
#include "engine/url_encode.h"

void PrimeLayoutTags(const CPageText& text, std::initializer_list<std::string_view> tags) {
    text.Prime(tags);
    text.Prime({"GALVISTAHTMLCONTENT", "<COMMENTARY>", "TITLEOFPAGE", "<NAME>", "BKGNDCOLOR",
                "BKGNDIMAGE", "TEXTCOLOR", "PREFIXFOLDER"});
}

std::string CAlbumateEngine::FillPicture(CPageText& page, int j) {
    bool picture = FindTag(page, "PICTURE", 0) >= 0;
    bool size = FindTag(page, "IMFILESIZE", 0) >= 0;
    if (!picture && !size)
        return {};
    std::string key = ImageCount() > 0 ? Entry(j).m_strKey : std::string();
    std::string name = key.empty() ? std::string() : PictureName(key, m_settings.m_nJpegQuality);
    if (picture)
        ReplaceFirst(page, "PICTURE", key.empty() ? g_strEmptyPicture : EncodeUrlName(name));
    if (size)
        ReplaceFirst(page, "IMFILESIZE", key.empty() ? std::string() : FileSizeText(name));
    return key;
}

void CAlbumateEngine::FillThumbnail(CPageText& page, int j) {
    bool thumbnail = FindTag(page, "THUMBNAIL", 0) >= 0;
    bool tooltip = FindTag(page, "TOOLTIP", 0) >= 0;
    if (!thumbnail && !tooltip)
        return;
    std::string key = ImageCount() > 0 ? Entry(j).m_strKey : std::string();
    if (thumbnail)
        ReplaceFirst(page, "THUMBNAIL",
                     key.empty() ? g_strEmptyPicture : EncodeUrlName(ThumbnailName(key)));
    if (tooltip)
        ReplaceFirst(page, "TOOLTIP", key.empty() ? std::string() : TooltipText(key));
}
