// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The imaging code's system colour table, filled from the desktop's palette at start-up so
// that framed thumbnails and the previews use the desktop's colours.

class QPalette;

void LoadSystemColors(const QPalette& palette);
// Loads the application's palette now and again whenever the desktop changes it (a switch to a
// dark style, say), so that what Rastella draws next follows.
void FollowSystemColors();
