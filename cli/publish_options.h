// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The command line of galvista-publish: parsing and checking of the option syntax. What
// the options name (folders, styles, files) is checked when the publication is set up.

#include "engine/picture_order.h"
#include "engine/publication_defaults.h"
#include "platform/drawing/win_types.h"

#include <string>
#include <vector>

struct CPublishOptions {
    std::string m_strSource;
    std::string m_strDest;
    std::string m_strStyle; // a shown style name or a folder path; empty: the first style
    std::string m_strTitle = kDefaultTitle;
    std::string m_strName = kDefaultName;
    std::string m_strCommentary = kDefaultCommentary;
    COLORREF m_crBkgndColor = kDefaultBkgndColor;
    COLORREF m_crTextColor = kDefaultTextColor;
    std::string m_strBkgndImage; // empty: the style's background, if any
    bool m_bNoBkgndImage = false;
    int m_nThumbWidth = kDefaultThumbMaxWidth;
    int m_nThumbHeight = kDefaultThumbMaxHeight;
    int m_nMaxWidth = kDefaultImageMaxWidth;
    int m_nMaxHeight = kDefaultImageMaxHeight;
    int m_nJpegQuality = kDefaultJpegQuality; // 0: GIF
    int m_nThreads = 0;                       // 0: one per core
    std::string m_strMainPage = kDefaultMainPageName;
    std::string m_strPrefix = kDefaultFolderPrefix;
    bool m_bUpdate = false; // update the latest publication in the destination in place
    EPictureOrder m_eOrder = EPictureOrder::kName;
    bool m_bAlbums = false; // sub-folders with pictures become albums
    bool m_bListStyles = false;
    bool m_bHelp = false;
};

// Parses the arguments (without the program name). False, with a one-line reason in
// `error`, for an unknown option, a missing or malformed value, or options that exclude
// each other.
bool ParsePublishOptions(const std::vector<std::string>& args, CPublishOptions& options,
                         std::string& error);

// "#RRGGBB" (hexadecimal digits in either case) into a colour.
bool ParseColor(const std::string& text, COLORREF& color);

// "WxH" with two whole numbers from 0 up.
bool ParseSize(const std::string& text, int& width, int& height);

// The --help text.
const char* PublishUsage();
