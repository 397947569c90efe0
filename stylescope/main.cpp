// SPDX-License-Identifier: GPL-3.0-or-later
#include "stylescope/stylescope_app.h"
#include "wizard/controls/system_colors.h"

#include <QApplication>
#include <QPalette>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Stylescope"));
    LoadSystemColors(QApplication::palette()); // the pictures' bands in the window colour
    CStylescopeApp app;
    return app.InitInstance();
}
