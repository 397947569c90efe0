// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The settings of one publication. The wizard pages fill them one by one, the engine reads
// them during the run. Values that come from the user's profile start empty here; whoever
// reads the profile (the wizard, or the command line from its options) fills them in.

#include "engine/picture_order.h"
#include "engine/publication_defaults.h"
#include "platform/drawing/win_types.h"

#include <string>

struct CAlbumateSettings {
    std::string m_strStyleFolder;  // full path of the selected style folder
    std::string m_strDestFolder;   // destination; the main page is written here
    std::string m_strPagesFolder;  // receives every generated file but the main page
    std::string m_strSourceFolder; // holds the source images
    std::string m_strTitle;
    std::string m_strName;
    std::string m_strCommentary;
    BOOL m_bUseBkgndImage = FALSE;
    std::string m_strBkgndImage; // full path of the background image
    COLORREF m_crBkgndColor = 0;
    COLORREF m_crTextColor = 0;
    int m_nThumbMaxWidth = kDefaultThumbMaxWidth;
    int m_nThumbMaxHeight = kDefaultThumbMaxHeight;
    int m_nImageMaxWidth = kDefaultImageMaxWidth;   // 0: no limit
    int m_nImageMaxHeight = kDefaultImageMaxHeight; // 0: no limit
    int m_nJpegQuality = kDefaultJpegQuality;       // below 1: the full-size images are GIF files
    int m_nStyleCount = 0;
    int m_nStyleIndex = -1;
    std::string m_strMainPageName; // as entered; after PrepareOutputFolders the name used
    std::string m_strFolderPrefix; // as entered; after PrepareOutputFolders the name used
    std::string m_strMainPagePath;
    std::string m_strPageExt; // the main page's extension, dot included
    // The run brings the latest publication in the destination up to date instead of making
    // a new one; with none there, it makes one that later runs can update.
    bool m_bUpdateLatest = false;
    // Every sub-folder holding pictures below the source becomes an album of its own.
    bool m_bAlbums = false;
    // The order the scan puts the pictures in: by name, or by the time they were taken.
    EPictureOrder m_eOrder = EPictureOrder::kName;
};
