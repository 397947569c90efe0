// SPDX-License-Identifier: GPL-3.0-or-later
// Layout "<MAIN-INDEX-PAGE>": a main page, index pages of thumbnails, one page per image.
#include "engine/layouts.h"

#include "engine/common_placeholders.h"
#include "engine/layout_common.h"
#include "engine/picture_placeholders.h"
#include "engine/template_ops.h"
#include "engine/url_encode.h"
#include "platform/files/fs_paths.h"

namespace {

void GenerateMainPage(const CLayoutContext& context, CPageBuffer& text) {
    ReplaceFirst(text, "LINKTOFIRSTPAGE", context.PagesFolderLink("indexpage", 1));
    ReplaceFirst(text, "<PAGES>", std::to_string(context.ImageCount()));
    ReplaceCommonTags(context, text, true);
    context.m_writer.WriteGeneratedPage(context.m_settings.m_strMainPagePath, text);
}

void GenerateIndexPages(const CLayoutContext& context, const CPageBuffer& text) {
    const int count = context.ImageCount();
    PrimeLayoutPlaceholders(text, {"THUMBNAIL", "TOOLTIP", "LINKTOPAGE", "LINKTOBACKINDEX",
                                   "LINKTOFORWARDINDEX", "LINKTOMAINPAGE", "<INDEX>", "<INDEXES>"});
    // Inserted texts are searched like the template's own, so a tooltip holding placeholders
    // would feed the cell loop for ever. Each pass that goes on uses up at least one of
    // the template's placeholders unless an inserted text brought more: one pass per
    // placeholder of the template, and the pass that finds none, are all a page ever needs.
    const std::size_t passes =
        CountPlaceholder(text, "THUMBNAIL") + CountPlaceholder(text, "LINKTOPAGE") + 1;
    // Every page shows at least one image when its cells move the images on, so there are
    // never more pages than images; the bound holds whatever the inserted texts hold.
    const int pages = ImagePageCount(count);
    int i = 0;
    for (int p = 0;; ++p) {
        CPageBuffer page = text;
        // One cell per pass: the first THUMBNAIL, TOOLTIP, LINKTOPAGE and picture placeholders
        // left in the page.
        // n counts the cells holding both a thumbnail and a link; they set the page's size.
        int n = 0;
        for (std::size_t pass = 0; pass < passes; ++pass) {
            if (n > 0)
                ++i;
            const IMAGEENTRY* entry = i < count ? &context.Entry(i) : nullptr;
            FillPicturePlaceholders(context, page, entry);
            bool thumbnail = FindTag(page, "THUMBNAIL", 0) >= 0;
            bool tooltip = FindTag(page, "TOOLTIP", 0) >= 0;
            if (thumbnail || tooltip) {
                if (thumbnail)
                    ReplaceFirst(page, "THUMBNAIL",
                                 entry ? EncodeUrlName(EntryThumbnailName(*entry))
                                       : g_strEmptyPicture);
                if (tooltip)
                    ReplaceFirst(page, "TOOLTIP",
                                 context.TooltipText(entry ? entry->m_strKey : ""));
            }
            bool link = FindTag(page, "LINKTOPAGE", 0) >= 0;
            if (link)
                ReplaceFirst(page, "LINKTOPAGE",
                             i < count ? " HREF=\"" + context.PageLink("imagepage", i + 1) + "\" "
                                       : "");
            if (thumbnail && link)
                ++n;
            if (!thumbnail && !link)
                break;
        }
        // Without a single complete cell nothing moves the images on: this page is the only
        // index page, standing for the whole list.
        const bool last = n == 0 || i >= count || p + 1 >= pages;
        ReplaceFirst(page, "LINKTOBACKINDEX",
                     p == 0 ? context.MainPageLink() : context.PageLink("indexpage", p));
        ReplaceFirst(page, "LINKTOFORWARDINDEX",
                     last ? context.MainPageLink() : context.PageLink("indexpage", p + 2));
        ReplaceFirst(page, "LINKTOMAINPAGE", context.MainPageLink());
        ReplaceFirst(page, "<INDEX>", std::to_string(p + 1));
        int indexes = n == 0 ? (count > 0 ? 1 : 0) : count / n + (count % n != 0 ? 1 : 0);
        ReplaceFirst(page, "<INDEXES>", std::to_string(indexes));
        ReplaceCommonTags(context, page, false);
        context.m_writer.WriteGeneratedPage(JoinPath(context.m_settings.m_strPagesFolder,
                                                     "indexpage" + std::to_string(p + 1) + ".htm"),
                                            page);
        if (last)
            break;
    }
}

void GenerateImagePages(const CLayoutContext& context, const CPageBuffer& text) {
    const int count = context.ImageCount();
    const int pages = ImagePageCount(count);
    PrimeLayoutPlaceholders(text, {"PICTURE", "IMFILESIZE", "LINKTOBACKPAGE", "LINKTOFORWARDPAGE",
                                   "LINKTOINDEXPAGE", "LINKTOMAINPAGE", "<PAGE>", "<PAGES>",
                                   "<DESCRIPTION>"});
    for (int j = 0; j < pages; ++j) {
        CPageBuffer page = text;
        std::string key = FillPicture(context, page, j);
        ReplaceFirst(page, "LINKTOBACKPAGE",
                     j == 0 ? context.MainPageLink() : context.PageLink("imagepage", j));
        ReplaceFirst(page, "LINKTOFORWARDPAGE",
                     j == pages - 1 ? context.MainPageLink()
                                    : context.PageLink("imagepage", j + 2));
        if (FindTag(page, "LINKTOINDEXPAGE", 0) >= 0) {
            int perIndex = ParseImagesPerIndex(page);
            ReplaceFirst(page, "LINKTOINDEXPAGE",
                         context.PageLink("indexpage", perIndex <= 0 ? 1 : j / perIndex + 1));
        }
        ReplaceFirst(page, "LINKTOMAINPAGE", context.MainPageLink());
        ReplaceFirst(page, "<PAGE>", ImageNumberText(j, count));
        ReplaceFirst(page, "<PAGES>", std::to_string(count));
        ReplaceFirst(page, "<DESCRIPTION>", context.DescriptionText(key));
        ReplaceCommonTags(context, page, false);
        context.m_writer.WriteGeneratedPage(JoinPath(context.m_settings.m_strPagesFolder,
                                                     "imagepage" + std::to_string(j + 1) + ".htm"),
                                            page);
    }
}

} // namespace

void GenerateMainIndexPageSection(const CLayoutContext& context, CPageBuffer& text, int section) {
    switch (section) {
    case 0:
        return GenerateMainPage(context, text);
    case 1:
        return GenerateIndexPages(context, text);
    case 2:
        return GenerateImagePages(context, text);
    }
}
