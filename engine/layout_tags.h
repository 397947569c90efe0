// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The layouts a style can follow: column 0 of a row is the layout tag, columns 1 to 5 its
// section tags (section = column - 1). An empty string marks a cell without a tag.

inline constexpr int kLayoutRows = 5;
inline constexpr int kLayoutColumns = 6;

inline constexpr const char* g_strLayoutTags[kLayoutRows][kLayoutColumns] = {
    {"<MAIN-INDEX-PAGE>", "<MAIN>", "<INDEX>", "<PAGE>", "", ""},
    {"<FRAME-MAIN-LIST-IMAGE>", "<FRM>", "<MAIN>", "<LIST>", "<IMAGE>", "<TOP>"},
    {"<MAIN-SMALL-LARGE>", "<MAIN>", "<SMALL>", "<LARGE>", "", ""},
    {"", "", "", "", "", ""},
    {"", "", "", "", "", ""},
};

enum ELayout { kLayoutMainIndexPage = 0, kLayoutFrameSet = 1, kLayoutMainSmallLarge = 2 };
