// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Stylescope's start-up: the dialog is the main window and the program ends when it closes.

#include <QIcon>

class CStylescopeApp {
  public:
    // Runs the dialog modally; the program's exit code.
    int InitInstance();
};

QIcon StylescopeIcon();
