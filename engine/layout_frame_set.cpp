// SPDX-License-Identifier: GPL-3.0-or-later
// Layout "<FRAME-MAIN-LIST-IMAGE>": a frame set as main page, with a top page, a list of all
// thumbnails, a first page and one page per image inside the pages folder.
#include "engine/layouts.h"

#include "engine/common_placeholders.h"
#include "engine/layout_common.h"
#include "engine/picture_placeholders.h"
#include "engine/template_ops.h"
#include "platform/files/fs_paths.h"

#include <cctype>

namespace {

constexpr std::string_view kBeginRow = "<BEGINTABLE>";
constexpr std::string_view kEndRow = "<ENDTABLE>";

void NameFramePagesWithPageExtension(const CLayoutContext& context, CPageBuffer& text) {
    // The frame set names its frame pages itself ("toppage.htm"), but every page is written
    // with the main page's extension: a gallery whose main page ends in ".html" would
    // otherwise open three missing frames.
    const std::string& ext = context.m_settings.m_strPageExt;
    if (ext == ".htm")
        return;
    for (std::string_view stem : {"toppage", "listpage", "firstpage"}) {
        const std::string written = std::string(stem) + ".htm";
        const std::string wanted = context.PageLink(stem);
        for (std::size_t at = text.Find(written); at != CPageBuffer::npos;
             at = text.Find(written, at + 1)) {
            const std::size_t end = at + written.size();
            const std::string next = text.Substr(end, end + 1);
            if (!next.empty() && std::isalnum(static_cast<unsigned char>(next[0])))
                continue; // "toppage.html" already names a page of its own
            text.Replace(at, end, wanted);
            at += wanted.size() - 1;
        }
    }
}

void GenerateFrameSetPage(const CLayoutContext& context, CPageBuffer& text) {
    // The frame set lies in the destination folder, so its background is named through the
    // pages folder, where the image is copied.
    ReplaceCommonTags(context, text, true);
    NameFramePagesWithPageExtension(context, text);
    context.m_writer.WriteGeneratedPage(context.m_settings.m_strMainPagePath, text);
}

void GenerateFirstPage(const CLayoutContext& context, CPageBuffer& text) {
    ReplaceFirst(text, "<IMAGES>", std::to_string(context.ImageCount()));
    ReplaceCommonTags(context, text, false);
    context.m_writer.WriteGeneratedPage(
        JoinPath(context.m_settings.m_strPagesFolder, "firstpage.htm"), text);
}

void GenerateListPage(const CLayoutContext& context, CPageBuffer& text) {
    const int count = context.ImageCount();
    // The row between the two markers is repeated once per image. A template without both
    // markers in order has no row to repeat; its own cells are filled as they stand.
    std::ptrdiff_t begin = FindTag(text, kBeginRow, 0);
    if (begin >= 0)
        ReplaceRange(text, begin, begin + static_cast<std::ptrdiff_t>(kBeginRow.size()), {});
    std::ptrdiff_t end = FindTag(text, kEndRow, 0);
    if (end >= 0)
        ReplaceRange(text, end, end + static_cast<std::ptrdiff_t>(kEndRow.size()), {});
    if (begin >= 0 && end >= begin) {
        if (count == 0) {
            ReplaceRange(text, begin, end, {}); // an empty list shows no row
        } else if (count > 1) {
            std::string row =
                text.Substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end));
            std::string rows;
            rows.reserve(row.size() * static_cast<std::size_t>(count - 1));
            for (int k = 1; k < count; ++k)
                rows += row;
            ReplaceRange(text, end, end, rows);
        }
    }
    // One image per pass, in list order; placeholders left after the last row get the last
    // image. Inserted texts are searched too, so a tooltip holding placeholders would feed
    // the loop for ever: each pass that goes on uses up one of the placeholders the rows
    // hold unless an inserted text brought more, so one pass per placeholder, and the pass
    // that finds none, are all the page ever needs.
    const std::size_t passes =
        CountPlaceholder(text, "THUMBNAIL") + CountPlaceholder(text, "LINKTOIMAGEPAGE") + 1;
    for (std::size_t pass = 0; count > 0 && pass < passes; ++pass) {
        const int j = pass < static_cast<std::size_t>(count) ? static_cast<int>(pass) : count - 1;
        bool thumbnail = FindTag(text, "THUMBNAIL", 0) >= 0;
        FillThumbnail(context, text, j);
        bool link = FindTag(text, "LINKTOIMAGEPAGE", 0) >= 0;
        if (link)
            ReplaceFirst(text, "LINKTOIMAGEPAGE", context.PageLink("imagepage", j + 1));
        if (!thumbnail && !link)
            break;
    }
    ReplaceFirst(text, "LINKTOFIRSTPAGE", context.PageLink("firstpage"));
    ReplaceFirst(text, "<IMAGES>", std::to_string(count));
    ReplaceCommonTags(context, text, false);
    context.m_writer.WriteGeneratedPage(
        JoinPath(context.m_settings.m_strPagesFolder, "listpage.htm"), text);
}

void GenerateFrameImagePages(const CLayoutContext& context, const CPageBuffer& text) {
    const int count = context.ImageCount();
    const int pages = ImagePageCount(count);
    PrimeLayoutPlaceholders(text, {"PICTURE", "IMFILESIZE", "LINKTOBACKIMAGEPAGE",
                                   "LINKTOFORWARDIMAGEPAGE", "LINKTOFIRSTPAGE", "<IMAGE>",
                                   "<IMAGES>", "<DESCRIPTION>"});
    for (int j = 0; j < pages; ++j) {
        CPageBuffer page = text;
        std::string key = FillPicture(context, page, j);
        // The image pages form a chain whose two ends lead to the first page.
        ReplaceFirst(page, "LINKTOBACKIMAGEPAGE",
                     j == 0 ? context.PageLink("firstpage") : context.PageLink("imagepage", j));
        ReplaceFirst(page, "LINKTOFORWARDIMAGEPAGE",
                     j == pages - 1 ? context.PageLink("firstpage")
                                    : context.PageLink("imagepage", j + 2));
        ReplaceFirst(page, "LINKTOFIRSTPAGE", context.PageLink("firstpage"));
        ReplaceFirst(page, "<IMAGE>", ImageNumberText(j, count));
        ReplaceFirst(page, "<IMAGES>", std::to_string(count));
        ReplaceFirst(page, "<DESCRIPTION>", context.DescriptionText(key));
        ReplaceCommonTags(context, page, false);
        context.m_writer.WriteGeneratedPage(JoinPath(context.m_settings.m_strPagesFolder,
                                                     "imagepage" + std::to_string(j + 1) + ".htm"),
                                            page);
    }
}

void GenerateTopPage(const CLayoutContext& context, CPageBuffer& text) {
    ReplaceCommonTags(context, text, false);
    context.m_writer.WriteGeneratedPage(
        JoinPath(context.m_settings.m_strPagesFolder, "toppage.htm"), text);
}

} // namespace

void GenerateFrameSetSection(const CLayoutContext& context, CPageBuffer& text, int section) {
    switch (section) {
    case 0:
        return GenerateFrameSetPage(context, text);
    case 1:
        return GenerateFirstPage(context, text);
    case 2:
        return GenerateListPage(context, text);
    case 3:
        return GenerateFrameImagePages(context, text);
    case 4:
        return GenerateTopPage(context, text);
    }
}
