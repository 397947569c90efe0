// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The values a publication starts from, one table for every front end: the wizard's pages, the
// command line and the engine's own settings.

#include "platform/drawing/win_types.h"

inline constexpr char kDefaultMainPageName[] = "default.htm";
inline constexpr char kDefaultFolderPrefix[] = "sources";
inline constexpr char kDefaultTitle[] = "Gallery";
inline constexpr char kDefaultName[] = "Image gallery";
inline constexpr char kDefaultCommentary[] = "This my image gallery for you and your friends.";
inline constexpr int kDefaultThumbMaxWidth = 100;
inline constexpr int kDefaultThumbMaxHeight = 100;
inline constexpr int kDefaultImageMaxWidth = 0; // 0: no limit
inline constexpr int kDefaultImageMaxHeight = 0;
inline constexpr int kDefaultJpegQuality = 75; // below 1: the full-size images are GIF files
// The command line's colours; the wizard starts from the desktop's.
inline constexpr COLORREF kDefaultBkgndColor = RGB(255, 255, 255);
inline constexpr COLORREF kDefaultTextColor = RGB(0, 0, 0);
