// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/album_placeholders.h"

#include "engine/html_escape.h"
#include "engine/template_ops.h"
#include "engine/url_encode.h"

#include <array>

namespace {

// Fills the album words of a page, or takes them out, by editing the page buffer in place.
// ReplaceAlbumTags runs the passes in a fixed order: the overview regions are kept or dropped, the
// entry blocks left in the page are repeated per album, and the breadcrumb is written. A place
// marked for a plain list then gets one after the body tag of its page in the destination folder.
// A null place goes through the same passes with nothing to show, so the words vanish. No state is
// kept between calls.
constexpr std::array<std::string_view, 9> kAlbumWords = {
    g_strBeginAlbumsMarker,     g_strEndAlbumsMarker,       g_strBeginAlbumMarker,
    g_strEndAlbumMarker,        g_strAlbumLinkPlaceholder,  g_strAlbumTitlePlaceholder,
    g_strAlbumCoverPlaceholder, g_strAlbumCountPlaceholder, g_strBreadcrumbPlaceholder,
};

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Widens [start, end) to its whole lines when nothing else stands on them, so that a marker
// on a line of its own leaves no empty line behind.
void WidenToLines(const CPageBuffer& text, std::size_t& start, std::size_t& end) {
    std::size_t lineStart = start;
    while (lineStart > 0 && IsBlank(text.Substr(lineStart - 1, lineStart)[0]))
        --lineStart;
    // Other text before the marker on its line leaves both bounds as they were, so only the marker
    // itself goes.
    if (lineStart > 0 && text.Substr(lineStart - 1, lineStart) != "\n")
        return;
    std::size_t lineEnd = end;
    const std::size_t length = text.Length();
    while (lineEnd < length && IsBlank(text.Substr(lineEnd, lineEnd + 1)[0]))
        ++lineEnd;
    if (lineEnd < length && text.Substr(lineEnd, lineEnd + 1) != "\n")
        return;
    start = lineStart;
    // Takes the line break after the marker, not the one before it. In "a\n  <ENDALBUMS>\nb" the
    // range 4 to 15 becomes 2 to 16, which leaves "a\nb".
    end = lineEnd < length ? lineEnd + 1 : lineEnd;
}

void Remove(CPageBuffer& text, std::size_t start, std::size_t end) {
    WidenToLines(text, start, end);
    text.Replace(start, end, {});
}

// Album texts come from folder names and captions: escaped, and never a placeholder.
std::string PlainText(std::string_view text) {
    return KeepPlaceholdersOut(EscapeHtml(text));
}

// The search goes on behind the inserted value, so a value that holds the word itself is not
// replaced again and the loop ends.
void ReplaceAll(std::string& text, std::string_view word, std::string_view value) {
    for (std::size_t at = text.find(word); at != std::string::npos;
         at = text.find(word, at + value.size()))
        text.replace(at, word.size(), value);
}

// The link from the page to the album's folder, with a slash.
std::string AlbumFolderLink(const CAlbumateSettings& settings, const CAlbumEntry& album,
                            bool inDestFolder) {
    // With the prefix "pages" and the album folder "trip" this gives "pages/trip/" from the
    // destination folder and "trip/" from a page inside the pages folder.
    std::string link = inDestFolder ? EncodeUrlName(settings.m_strFolderPrefix) + "/" : "";
    return link + EncodeUrlName(album.m_strFolder) + "/";
}

// The block comes by value, so each album starts from the unfilled template.
std::string EntryText(std::string block, const CAlbumateSettings& settings,
                      const CAlbumEntry& album, bool inDestFolder) {
    const std::string folder = AlbumFolderLink(settings, album, inDestFolder);
    ReplaceAll(block, g_strAlbumLinkPlaceholder, folder + EncodeUrlName(album.m_strMainPage));
    ReplaceAll(block, g_strAlbumTitlePlaceholder, PlainText(album.m_strTitle));
    // The cover is already an encoded link relative to the album's folder, so it only needs the
    // folder in front. Without a cover the word becomes empty instead of a link to the bare
    // folder.
    ReplaceAll(block, g_strAlbumCoverPlaceholder,
               album.m_strCover.empty() ? std::string() : folder + album.m_strCover);
    ReplaceAll(block, g_strAlbumCountPlaceholder, std::to_string(album.m_nPictures));
    return block;
}

std::string BreadcrumbText(const CAlbumPlace& place, bool inDestFolder) {
    if (place.m_arrTrail.empty())
        return {};
    std::string text = "<nav class=\"breadcrumb\" aria-label=\"Albums\">";
    const std::size_t levels = place.m_arrTrail.size();
    for (std::size_t k = 0; k < levels; ++k) {
        // Each level up leaves an album's folder and its parent's pages folder.
        std::string up = inDestFolder ? "" : "../";
        // With two levels above, a page in the pages folder climbs five folders to the first level
        // and three to the second; a page in the destination folder climbs four and two.
        for (std::size_t i = k; i < levels; ++i)
            up += "../../";
        const CAlbumLevel& level = place.m_arrTrail[k];
        text += "<a href=\"" + up + EncodeUrlName(level.m_strMainPage) + "\" target=\"_top\">" +
                PlainText(level.m_strTitle) + "</a> &rsaquo; ";
    }
    return text + "<span aria-current=\"page\">" + PlainText(place.m_strTitle) + "</span></nav>";
}

// Every entry block of the page, repeated once per album.
void FillEntries(const CAlbumPlace* place, const CAlbumateSettings& settings, CPageBuffer& text,
                 bool inDestFolder) {
    const std::string_view begin = g_strBeginAlbumMarker, end = g_strEndAlbumMarker;
    for (std::size_t at = text.Find(begin); at != CPageBuffer::npos; at = text.Find(begin, at)) {
        // Searching from behind the begin marker keeps a stray end marker further up from closing
        // this block.
        const std::size_t close = text.Find(end, at + begin.size());
        if (close == CPageBuffer::npos) {
            // A begin marker without its end is taken out alone, and the text behind it stays.
            text.Replace(at, at + begin.size(), {});
            continue;
        }
        const std::string block = text.Substr(at + begin.size(), close);
        std::string entries;
        if (place)
            for (const CAlbumEntry& album : place->m_arrAlbums)
                entries += EntryText(block, settings, album, inDestFolder);
        // The line around the block is swallowed only when no entry is put there; otherwise the
        // indentation and the line break stay around the entries.
        std::size_t start = at, stop = close + end.size();
        if (entries.empty())
            WidenToLines(text, start, stop);
        text.Replace(start, stop, entries);
        // Continues behind the inserted entries, so their text is not scanned for markers.
        at = start + entries.size();
    }
}

void FillOverviewRegions(const CAlbumPlace* place, CPageBuffer& text) {
    const bool shown = place && !place->m_arrAlbums.empty();
    const std::string_view begin = g_strBeginAlbumsMarker, end = g_strEndAlbumsMarker;
    for (std::size_t at = text.Find(begin); at != CPageBuffer::npos; at = text.Find(begin, at)) {
        const std::size_t close = text.Find(end, at + begin.size());
        if (close == CPageBuffer::npos) {
            Remove(text, at, at + begin.size());
            continue;
        }
        if (shown) {
            // The end marker goes first: removing the begin marker would shift the text and make
            // the offset in close wrong.
            Remove(text, close, close + end.size());
            Remove(text, at, at + begin.size());
        } else {
            Remove(text, at, close + end.size());
        }
    }
    // End markers still here had no begin marker before them; they go without touching the text
    // around them.
    for (std::size_t at = text.Find(end); at != CPageBuffer::npos; at = text.Find(end, at))
        Remove(text, at, at + end.size());
}

void FillBreadcrumbs(const CAlbumPlace* place, CPageBuffer& text, bool inDestFolder) {
    const std::string trail = place ? BreadcrumbText(*place, inDestFolder) : std::string();
    const std::string_view word = g_strBreadcrumbPlaceholder;
    for (std::size_t at = text.Find(word); at != CPageBuffer::npos; at = text.Find(word, at)) {
        std::size_t start = at, stop = at + word.size();
        // An empty trail, as on the main page or without a place, takes its otherwise blank line
        // along.
        if (trail.empty())
            WidenToLines(text, start, stop);
        text.Replace(start, stop, trail);
        at = start + trail.size();
    }
}

// For a style without album words: the trail and a list of the albums after the main page's
// <body> tag.
void InsertPlainList(const CAlbumPlace& place, const CAlbumateSettings& settings,
                     CPageBuffer& text) {
    // Only the all-lowercase and all-uppercase spellings are looked for; a page with neither stays
    // unchanged.
    std::size_t body = text.Find("<body");
    if (body == CPageBuffer::npos)
        body = text.Find("<BODY");
    if (body == CPageBuffer::npos)
        return;
    // The list goes behind the closing bracket, so attributes of the body tag stay intact.
    const std::size_t close = text.Find(">", body);
    if (close == CPageBuffer::npos)
        return;
    std::string list = BreadcrumbText(place, true);
    if (!place.m_arrAlbums.empty()) {
        list += "<ul class=\"albums\">";
        // The built-in entry uses the same album words as a style's block, so EntryText applies
        // the same escaping and links.
        for (const CAlbumEntry& album : place.m_arrAlbums)
            list += EntryText("<li><a href=\"ALBUMLINK\"><img src=\"ALBUMCOVER\" alt=\"\"> "
                              "ALBUMTITLE</a> (ALBUMCOUNT)</li>",
                              settings, album, true);
        list += "</ul>";
    }
    // An empty range makes this an insertion. The list is empty for a main page without albums,
    // and then not even the line breaks are added.
    if (!list.empty())
        text.Replace(close + 1, close + 1, "\n" + list + "\n");
}

} // namespace

// One word is enough, even a lone end marker. The search is for plain substrings, so a word inside
// a longer one counts too.
bool HoldsAlbumWords(std::string_view text) {
    for (std::string_view word : kAlbumWords)
        if (text.find(word) != std::string_view::npos)
            return true;
    return false;
}

// Regions come before entries because a dropped region takes its entry blocks with it. The plain
// list comes last, so the earlier passes never scan its filled-in titles.
void ReplaceAlbumTags(const CAlbumPlace* place, const CAlbumateSettings& settings,
                      CPageBuffer& text, bool inDestFolder) {
    FillOverviewRegions(place, text);
    FillEntries(place, settings, text, inDestFolder);
    FillBreadcrumbs(place, text, inDestFolder);
    if (place && place->m_bPlainList && inDestFolder)
        InsertPlainList(*place, settings, text);
}
