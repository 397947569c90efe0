// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/layout_common.h"

#include "engine/albumate_engine.h"
#include "engine/camera_data.h"
#include "engine/html_escape.h"
#include "engine/picture_label.h"
#include "engine/url_encode.h"

namespace {

std::string SizeText(bool known, int size) {
    return known ? std::to_string(size) : std::string();
}

// A cell without a picture shows the one-pixel empty picture.
constexpr char kEmptyPictureSize[] = "1";

} // namespace

void PrimeLayoutTags(const CPageText& text, std::initializer_list<std::string_view> tags) {
    text.Prime(tags);
    text.Prime({"GALVISTAHTMLCONTENT", "<COMMENTARY>", "TITLEOFPAGE", "<NAME>", "BKGNDCOLOR",
                "BKGNDIMAGE", "TEXTCOLOR", "PREFIXFOLDER"});
    text.Prime({"PHOTOWIDTH", "PHOTOHEIGHT", "THUMBWIDTH", "THUMBHEIGHT", g_strThumbDoubleWord,
                g_strScreenCopyWord, "SCREENWIDTH", "SCREENHEIGHT", g_strDateTakenWord,
                g_strCameraModelWord, g_strAltTextWord, g_strWebpScreenWord, g_strWebpWidthWord,
                g_strWebpThumbWord, g_strWebpDoubleWord});
}

std::size_t CountTag(const CPageText& text, std::string_view tag) {
    std::size_t count = 0;
    for (std::size_t at = text.Find(tag); at != CPageText::npos; at = text.Find(tag, at + 1))
        ++count;
    return count;
}

std::string CAlbumateEngine::FillPicture(CPageText& page, int j) {
    const IMAGEENTRY* entry = ImageCount() > 0 ? &Entry(j) : nullptr;
    FillPictureWords(page, entry);
    bool picture = FindTag(page, "PICTURE", 0) >= 0;
    bool size = FindTag(page, "IMFILESIZE", 0) >= 0;
    if (!picture && !size)
        return {};
    std::string name = entry ? EntryPictureName(*entry, m_settings.m_nJpegQuality) : std::string();
    if (picture)
        ReplaceFirst(page, "PICTURE", entry ? EncodeUrlName(name) : g_strEmptyPicture);
    if (size)
        ReplaceFirst(page, "IMFILESIZE", entry ? FileSizeText(name) : std::string());
    return entry ? entry->m_strKey : std::string();
}

void CAlbumateEngine::FillThumbnail(CPageText& page, int j) {
    const IMAGEENTRY* entry = ImageCount() > 0 ? &Entry(j) : nullptr;
    FillPictureWords(page, entry);
    bool thumbnail = FindTag(page, "THUMBNAIL", 0) >= 0;
    bool tooltip = FindTag(page, "TOOLTIP", 0) >= 0;
    if (!thumbnail && !tooltip)
        return;
    if (thumbnail)
        ReplaceFirst(page, "THUMBNAIL",
                     entry ? EncodeUrlName(EntryThumbnailName(*entry)) : g_strEmptyPicture);
    if (tooltip)
        ReplaceFirst(page, "TOOLTIP", entry ? TooltipText(entry->m_strKey) : std::string());
}

void CAlbumateEngine::FillPictureWords(CPageText& page, const IMAGEENTRY* entry) {
    const CPictureFacts none;
    const CPictureFacts& facts = entry ? entry->m_facts : none;
    const bool known = facts.m_bKnown;
    const bool screen = !facts.m_strScreenCopy.empty();
    // Each value is made only for a word the page holds; none can hold a word of its own.
    const auto fill = [&](std::string_view word, const auto& value) {
        if (FindTag(page, word, 0) >= 0)
            ReplaceFirst(page, word, value());
    };
    const auto size = [&](int value) {
        return entry ? SizeText(known, value) : std::string(kEmptyPictureSize);
    };
    fill("PHOTOWIDTH", [&] { return size(facts.m_nPhotoWidth); });
    fill("PHOTOHEIGHT", [&] { return size(facts.m_nPhotoHeight); });
    fill("THUMBWIDTH", [&] { return size(facts.m_nThumbWidth); });
    fill("THUMBHEIGHT", [&] { return size(facts.m_nThumbHeight); });
    // A file word names its file; where that was not written, the file that serves instead.
    const auto file = [&](const std::string& written, const auto& instead) {
        if (!entry)
            return std::string(g_strEmptyPicture);
        return EncodeUrlName(written.empty() ? instead() : written);
    };
    const auto thumbnail = [&] { return EntryThumbnailName(*entry); };
    const auto thumbDouble = [&] {
        return facts.m_strThumbDouble.empty() ? EntryThumbnailName(*entry) : facts.m_strThumbDouble;
    };
    const auto screenCopy = [&] {
        return screen ? facts.m_strScreenCopy : EntryPictureName(*entry, m_settings.m_nJpegQuality);
    };
    const auto screenWidth = [&] { return screen ? facts.m_nScreenWidth : facts.m_nPhotoWidth; };
    fill(g_strThumbDoubleWord, [&] { return file(facts.m_strThumbDouble, thumbnail); });
    fill(g_strScreenCopyWord, [&] { return file(facts.m_strScreenCopy, screenCopy); });
    fill("SCREENWIDTH", [&] { return size(screenWidth()); });
    fill("SCREENHEIGHT",
         [&] { return size(screen ? facts.m_nScreenHeight : facts.m_nPhotoHeight); });
    // A WebP file that was not written is stood in for by what its JPEG word names.
    fill(g_strWebpScreenWord, [&] { return file(facts.m_strWebpScreen, screenCopy); });
    fill(g_strWebpWidthWord, [&] {
        return size(facts.m_strWebpScreen.empty() ? screenWidth() : facts.m_nScreenWidth);
    });
    fill(g_strWebpThumbWord, [&] { return file(facts.m_strWebpThumb, thumbnail); });
    // Like THUMBDOUBLE, a double too small to be drawn falls back to the thumbnail, in WebP.
    fill(g_strWebpDoubleWord, [&] {
        return file(facts.m_strWebpDouble, [&] {
            return facts.m_strWebpThumb.empty() ? thumbDouble() : facts.m_strWebpThumb;
        });
    });
    fill(g_strDateTakenWord, [&] { return EscapeHtml(facts.m_strDateTaken); });
    fill(g_strCameraModelWord, [&] { return CameraTextForPage(facts.m_strCamera); });
    fill(g_strAltTextWord, [&] {
        if (!entry)
            return std::string();
        const auto tooltip = m_mapTooltips.find(entry->m_strKey);
        const auto caption = m_mapDescriptions.find(entry->m_strKey);
        return PictureLabel(tooltip == m_mapTooltips.end() ? std::string_view() : tooltip->second,
                            caption == m_mapDescriptions.end() ? std::string_view()
                                                               : caption->second,
                            ImageFileName(entry->m_strPath));
    });
}
