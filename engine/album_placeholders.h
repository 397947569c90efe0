// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The album words of a page: the overview of the albums below the page's gallery and the
// trail of links up to the main page. Outside a publication of albums they go, leaving the
// page as it was without them.

#include "engine/albumate_settings.h"
#include "engine/page_buffer.h"

#include <string>
#include <vector>

// The overview: the region kept only when there are albums to show, and within it the entry
// repeated once per album, with the album's link, title, cover thumbnail and number of pictures.
inline constexpr char g_strBeginAlbumsMarker[] = "<BEGINALBUMS>";
inline constexpr char g_strEndAlbumsMarker[] = "<ENDALBUMS>";
inline constexpr char g_strBeginAlbumMarker[] = "<BEGINALBUM>";
inline constexpr char g_strEndAlbumMarker[] = "<ENDALBUM>";
inline constexpr char g_strAlbumLinkPlaceholder[] = "ALBUMLINK";
inline constexpr char g_strAlbumTitlePlaceholder[] = "ALBUMTITLE";
inline constexpr char g_strAlbumCoverPlaceholder[] = "ALBUMCOVER";
inline constexpr char g_strAlbumCountPlaceholder[] = "ALBUMCOUNT";
// The links to each level above, from the main page down; empty on the main page.
inline constexpr char g_strBreadcrumbPlaceholder[] = "<BREADCRUMB>";

// An album shown in its parent's overview. Names are as written in the parent's pages folder.
struct CAlbumEntry {
    std::string m_strTitle;    // plain text
    std::string m_strFolder;   // the album's folder in the parent's pages folder
    std::string m_strMainPage; // the album's main page, in that folder
    std::string m_strCover;    // the cover thumbnail's link from that folder; empty: none
    int m_nPictures = 0;       // its own and those of every album below
};

// A level above a gallery: its title and its main page's name.
struct CAlbumLevel {
    std::string m_strTitle;
    std::string m_strMainPage;
};

// Where a gallery stands among the albums of a publication made with albums.
struct CAlbumPlace {
    std::vector<CAlbumLevel> m_arrTrail; // the main page first, the level just above last
    std::string m_strTitle;              // this gallery's
    std::vector<CAlbumEntry> m_arrAlbums;
    // The style's templates hold none of the album words: the main page gets a plain list.
    bool m_bPlainList = false;
};

// The text that names any album word, for telling whether a style places them.
bool HoldsAlbumWords(std::string_view text);

// Fills the album words of a page in the destination folder (inDestFolder) or in the pages
// folder; with no place (a publication without albums) takes them out.
void ReplaceAlbumTags(const CAlbumPlace* place, const CAlbumateSettings& settings,
                      CPageBuffer& text, bool inDestFolder);
