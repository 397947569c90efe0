// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a layout works from: the publication's settings, its pictures and their captions, and
// the writer its pages go through. The run makes one for the pages it generates; the layouts
// read it and write through its writer.

#include "engine/album_placeholders.h"
#include "engine/albumate_settings.h"
#include "engine/comments_file.h"
#include "engine/image_entry.h"
#include "engine/page_writer.h"

#include <string>
#include <string_view>
#include <vector>

struct CLayoutContext {
    const CAlbumateSettings& m_settings;
    const std::vector<IMAGEENTRY>& m_arrImages; // publication order
    const CCaptionMap& m_mapDescriptions;       // image key -> caption
    const CCaptionMap& m_mapTooltips;           // image key -> tooltip
    CPageWriter& m_writer;
    // Where the gallery stands among albums; none in a publication without albums.
    const CAlbumPlace* m_pAlbumPlace = nullptr;

    int ImageCount() const { return static_cast<int>(m_arrImages.size()); }
    const IMAGEENTRY& Entry(int i) const;                  // at or beyond the count: the last entry
    std::string TooltipText(const std::string& key) const; // HTML-escaped
    std::string DescriptionText(const std::string& key) const;
    std::string FileSizeText(const std::string& pictureName) const;
    // Link from a page in the pages folder to a generated page there: "imagepage3.htm".
    std::string PageLink(std::string_view stem, int number = 0) const;
    // Link from the main page into the pages folder: "sources/indexpage1.htm".
    std::string PagesFolderLink(std::string_view stem, int number) const;
    // Link from the pages folder back to the main page: "../default.htm".
    std::string MainPageLink() const;
};
