// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Gapmender's start-up: the dialog is the main window and the program ends when it closes.

#include <QIcon>
#include <QStringList>

class CGapmenderApp {
  public:
    // Runs the dialog modally; the program's exit code.
    int InitInstance();
};

QIcon GapmenderIcon();
// The About box's lines: the program, its version and the maker's contact lines.
QStringList GapmenderAboutLines();
