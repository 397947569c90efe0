// SPDX-License-Identifier: GPL-3.0-or-later
// Layout "<MAIN-SMALL-LARGE>": a slide show in two sizes, small pages with the thumbnails and
// large pages with the pictures, each series a chain whose ends lead to the main page.
#include "engine/layouts.h"

#include "engine/common_placeholders.h"
#include "engine/layout_common.h"
#include "engine/picture_placeholders.h"
#include "engine/template_ops.h"
#include "platform/files/fs_paths.h"

namespace {

constexpr std::string_view kBeginOverview = "<BEGINOVERVIEW>";
constexpr std::string_view kEndOverview = "<ENDOVERVIEW>";

// The main page's overview: its row repeated once per image, each copy filled with that
// image's thumbnail, picture placeholders and links to its small and large pages.
void FillSlideOverview(const CLayoutContext& context, CPageBuffer& text) {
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
    for (int j = 0; j < context.ImageCount(); ++j) {
        CPageBuffer copy(row);
        ReplaceFirst(copy, "LINKTOLARGEPAGE", context.PagesFolderLink("largepage", j + 1));
        ReplaceFirst(copy, "LINKTOSMALLPAGE", context.PagesFolderLink("smallpage", j + 1));
        ReplaceFirst(copy, "<IMAGE>", std::to_string(j + 1));
        FillThumbnail(context, copy, j); // last: a tooltip may read like a placeholder
        rows += copy.Str();
    }
    ReplaceRange(text, begin, end + static_cast<std::ptrdiff_t>(kEndOverview.size()), rows);
}

void GenerateSlideMainPage(const CLayoutContext& context, CPageBuffer& text) {
    ReplaceFirst(text, "LINKTOFIRSTSMALLPAGE", context.PagesFolderLink("smallpage", 1));
    ReplaceFirst(text, "LINKTOFIRSTLARGEPAGE", context.PagesFolderLink("largepage", 1));
    ReplaceFirst(text, "<IMAGES>", std::to_string(context.ImageCount()));
    ReplaceCommonTags(context, text, true);
    // Last, so that the texts the rows bring in are never taken for the page's own placeholders;
    // PREFIXFOLDER in the row is already filled for every copy.
    FillSlideOverview(context, text);
    context.m_writer.WriteGeneratedPage(context.m_settings.m_strMainPagePath, text);
}

void GenerateSmallPages(const CLayoutContext& context, const CPageBuffer& text) {
    const int count = context.ImageCount();
    const int pages = ImagePageCount(count);
    PrimeLayoutPlaceholders(text, {"THUMBNAIL", "TOOLTIP", "LINKTOBACKSMALLPAGE",
                                   "LINKTOFORWARDSMALLPAGE", "LINKTOLARGEPAGE", "LINKTOMAINPAGE",
                                   "<IMAGE>", "<IMAGES>"});
    for (int j = 0; j < pages; ++j) {
        CPageBuffer page = text;
        FillThumbnail(context, page, j);
        ReplaceFirst(page, "LINKTOBACKSMALLPAGE",
                     j == 0 ? context.MainPageLink() : context.PageLink("smallpage", j));
        ReplaceFirst(page, "LINKTOFORWARDSMALLPAGE",
                     j == pages - 1 ? context.MainPageLink()
                                    : context.PageLink("smallpage", j + 2));
        // The thumbnail and a text link may both lead to the large page: two are filled.
        ReplaceFirst(page, "LINKTOLARGEPAGE", context.PageLink("largepage", j + 1));
        ReplaceFirst(page, "LINKTOLARGEPAGE", context.PageLink("largepage", j + 1));
        ReplaceFirst(page, "LINKTOMAINPAGE", context.MainPageLink());
        ReplaceFirst(page, "<IMAGE>", ImageNumberText(j, count));
        ReplaceFirst(page, "<IMAGES>", std::to_string(count));
        ReplaceCommonTags(context, page, false);
        context.m_writer.WriteGeneratedPage(JoinPath(context.m_settings.m_strPagesFolder,
                                                     "smallpage" + std::to_string(j + 1) + ".htm"),
                                            page);
    }
}

void GenerateLargePages(const CLayoutContext& context, const CPageBuffer& text) {
    const int count = context.ImageCount();
    const int pages = ImagePageCount(count);
    PrimeLayoutPlaceholders(text, {"PICTURE", "IMFILESIZE", "LINKTOBACKLARGEPAGE",
                                   "LINKTOFORWARDLARGEPAGE", "LINKTOSMALLPAGE", "LINKTOMAINPAGE",
                                   "<IMAGE>", "<IMAGES>", "<DESCRIPTION>"});
    for (int j = 0; j < pages; ++j) {
        CPageBuffer page = text;
        std::string key = FillPicture(context, page, j);
        ReplaceFirst(page, "LINKTOBACKLARGEPAGE",
                     j == 0 ? context.MainPageLink() : context.PageLink("largepage", j));
        ReplaceFirst(page, "LINKTOFORWARDLARGEPAGE",
                     j == pages - 1 ? context.MainPageLink()
                                    : context.PageLink("largepage", j + 2));
        ReplaceFirst(page, "LINKTOSMALLPAGE", context.PageLink("smallpage", j + 1));
        ReplaceFirst(page, "LINKTOSMALLPAGE", context.PageLink("smallpage", j + 1));
        ReplaceFirst(page, "LINKTOMAINPAGE", context.MainPageLink());
        ReplaceFirst(page, "<IMAGE>", ImageNumberText(j, count));
        ReplaceFirst(page, "<IMAGES>", std::to_string(count));
        ReplaceFirst(page, "<DESCRIPTION>", context.DescriptionText(key));
        ReplaceCommonTags(context, page, false);
        context.m_writer.WriteGeneratedPage(JoinPath(context.m_settings.m_strPagesFolder,
                                                     "largepage" + std::to_string(j + 1) + ".htm"),
                                            page);
    }
}

} // namespace

void GenerateMainSmallLargeSection(const CLayoutContext& context, CPageBuffer& text, int section) {
    switch (section) {
    case 0:
        return GenerateSlideMainPage(context, text);
    case 1:
        return GenerateSmallPages(context, text);
    case 2:
        return GenerateLargePages(context, text);
    }
}
