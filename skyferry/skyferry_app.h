// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Skyferry's application object: the dialog is the program.

#include <QString>
#include <QStringList>

class CSkyferryApp {
  public:
    // The whole command line after the program name: the arguments joined with blanks, as
    // the wizard starts the program without a shell and a folder with blanks arrives whole.
    static QString CommandLine(const QStringList& arguments);
    // Shows the dialog, with the command line as its upload folder, until it is closed.
    int InitInstance(const QStringList& arguments);
};
