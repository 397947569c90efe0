// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/layout_common.h"

#include "engine/album_placeholders.h"
#include "engine/style_placeholders.h"

// Prepares a template for repeated copying and counts placeholders for loops that must end: a
// layout primes the template before its per-image loop copies it, while the list page uses the
// count to limit its filling passes.
void PrimeLayoutPlaceholders(const CPageBuffer& text,
                             std::initializer_list<std::string_view> placeholders) {
    text.Prime(placeholders);
    text.Prime({"GALVISTAHTMLCONTENT", "<COMMENTARY>", "TITLEOFPAGE", "<NAME>", "BKGNDCOLOR",
                "BKGNDIMAGE", "TEXTCOLOR", "PREFIXFOLDER"});
    text.Prime({g_strBeginAlbumsMarker, g_strEndAlbumsMarker, g_strBeginAlbumMarker,
                g_strBreadcrumbPlaceholder});
    text.Prime({"PHOTOWIDTH", "PHOTOHEIGHT", "THUMBWIDTH", "THUMBHEIGHT",
                g_strThumbDoublePlaceholder, g_strScreenCopyPlaceholder, "SCREENWIDTH",
                "SCREENHEIGHT", g_strDateTakenPlaceholder, g_strCameraModelPlaceholder,
                g_strAltTextPlaceholder, g_strWebpScreenPlaceholder, g_strWebpWidthPlaceholder,
                g_strWebpThumbPlaceholder, g_strWebpDoublePlaceholder});
}

std::size_t CountPlaceholder(const CPageBuffer& text, std::string_view placeholder) {
    std::size_t count = 0;
    // Each search resumes one character after the last match, so the loop always advances and
    // overlapping matches would count separately. Occurrences inside longer words count too, since
    // the match is plain text.
    for (std::size_t at = text.Find(placeholder); at != CPageBuffer::npos;
         at = text.Find(placeholder, at + 1))
        ++count;
    return count;
}
