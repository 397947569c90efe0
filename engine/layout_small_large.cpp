// SPDX-License-Identifier: GPL-3.0-or-later
// Layout "<MAIN-SMALL-LARGE>": a slide show in two sizes, small pages with the thumbnails and
// large pages with the pictures, each series a chain whose ends lead to the main page.
#include "engine/albumate_engine.h"

#include "engine/layout_common.h"
#include "platform/files/fs_paths.h"

namespace {

constexpr std::string_view kBeginOverview = "<BEGINOVERVIEW>";
constexpr std::string_view kEndOverview = "<ENDOVERVIEW>";

} // namespace

void CAlbumateEngine::GenerateSlideMainPage(CPageText& text) {
    ReplaceFirst(text, "LINKTOFIRSTSMALLPAGE", PagesFolderLink("smallpage", 1));
    ReplaceFirst(text, "LINKTOFIRSTLARGEPAGE", PagesFolderLink("largepage", 1));
    ReplaceFirst(text, "<IMAGES>", std::to_string(ImageCount()));
    ReplaceCommonTags(text, TRUE);
    // Last, so that the texts the rows bring in are never taken for the page's own words;
    // PREFIXFOLDER in the row is already filled for every copy.
    FillSlideOverview(text);
    WriteGeneratedPage(m_settings.m_strMainPagePath, text);
}

void CAlbumateEngine::FillSlideOverview(CPageText& text) {
    const std::ptrdiff_t begin = FindTag(text, kBeginOverview, 0);
    if (begin < 0)
        return;
    const std::ptrdiff_t rowStart = begin + static_cast<std::ptrdiff_t>(kBeginOverview.size());
    const std::ptrdiff_t end = FindTag(text, kEndOverview, rowStart);
    if (end < 0) {
        ReplaceRange(text, begin, rowStart, {}); // no row without its end
        return;
    }
    const std::string row =
        text.Substr(static_cast<std::size_t>(rowStart), static_cast<std::size_t>(end));
    std::string rows;
    for (int j = 0; j < ImageCount(); ++j) {
        CPageText copy(row);
        ReplaceFirst(copy, "LINKTOLARGEPAGE", PagesFolderLink("largepage", j + 1));
        ReplaceFirst(copy, "LINKTOSMALLPAGE", PagesFolderLink("smallpage", j + 1));
        ReplaceFirst(copy, "<IMAGE>", std::to_string(j + 1));
        FillThumbnail(copy, j); // last: a tooltip may read like a word
        rows += copy.Str();
    }
    ReplaceRange(text, begin, end + static_cast<std::ptrdiff_t>(kEndOverview.size()), rows);
}

void CAlbumateEngine::GenerateSmallPages(const CPageText& text) {
    const int count = ImageCount();
    const int pages = ImagePageCount(count);
    PrimeLayoutTags(text, {"THUMBNAIL", "TOOLTIP", "LINKTOBACKSMALLPAGE", "LINKTOFORWARDSMALLPAGE",
                           "LINKTOLARGEPAGE", "LINKTOMAINPAGE", "<IMAGE>", "<IMAGES>"});
    for (int j = 0; j < pages; ++j) {
        CPageText page = text;
        FillThumbnail(page, j);
        ReplaceFirst(page, "LINKTOBACKSMALLPAGE",
                     j == 0 ? MainPageLink() : PageLink("smallpage", j));
        ReplaceFirst(page, "LINKTOFORWARDSMALLPAGE",
                     j == pages - 1 ? MainPageLink() : PageLink("smallpage", j + 2));
        // The thumbnail and a text link may both lead to the large page: two are filled.
        ReplaceFirst(page, "LINKTOLARGEPAGE", PageLink("largepage", j + 1));
        ReplaceFirst(page, "LINKTOLARGEPAGE", PageLink("largepage", j + 1));
        ReplaceFirst(page, "LINKTOMAINPAGE", MainPageLink());
        ReplaceFirst(page, "<IMAGE>", ImageNumberText(j, count));
        ReplaceFirst(page, "<IMAGES>", std::to_string(count));
        ReplaceCommonTags(page, FALSE);
        WriteGeneratedPage(
            JoinPath(m_settings.m_strPagesFolder, "smallpage" + std::to_string(j + 1) + ".htm"),
            page);
    }
}

void CAlbumateEngine::GenerateLargePages(const CPageText& text) {
    const int count = ImageCount();
    const int pages = ImagePageCount(count);
    PrimeLayoutTags(text,
                    {"PICTURE", "IMFILESIZE", "LINKTOBACKLARGEPAGE", "LINKTOFORWARDLARGEPAGE",
                     "LINKTOSMALLPAGE", "LINKTOMAINPAGE", "<IMAGE>", "<IMAGES>", "<DESCRIPTION>"});
    for (int j = 0; j < pages; ++j) {
        CPageText page = text;
        std::string key = FillPicture(page, j);
        ReplaceFirst(page, "LINKTOBACKLARGEPAGE",
                     j == 0 ? MainPageLink() : PageLink("largepage", j));
        ReplaceFirst(page, "LINKTOFORWARDLARGEPAGE",
                     j == pages - 1 ? MainPageLink() : PageLink("largepage", j + 2));
        ReplaceFirst(page, "LINKTOSMALLPAGE", PageLink("smallpage", j + 1));
        ReplaceFirst(page, "LINKTOSMALLPAGE", PageLink("smallpage", j + 1));
        ReplaceFirst(page, "LINKTOMAINPAGE", MainPageLink());
        ReplaceFirst(page, "<IMAGE>", ImageNumberText(j, count));
        ReplaceFirst(page, "<IMAGES>", std::to_string(count));
        ReplaceFirst(page, "<DESCRIPTION>", DescriptionText(key));
        ReplaceCommonTags(page, FALSE);
        WriteGeneratedPage(
            JoinPath(m_settings.m_strPagesFolder, "largepage" + std::to_string(j + 1) + ".htm"),
            page);
    }
}
