// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/controls/system_colors.h"
#include "platform/version_option.h"
#include "stylescope/stylescope_app.h"

#include <QApplication>
#include <QPalette>

int main(int argc, char** argv) {
    if (PrintVersionIfAsked(argc, argv, "stylescope"))
        return 0;
    QApplication application(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Stylescope"));
    QApplication::setDesktopFileName(QStringLiteral("stylescope"));
    LoadSystemColors(QApplication::palette()); // the pictures' bands in the window colour
    CStylescopeApp app;
    return app.InitInstance();
}
