// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/controls/system_colors.h"
#include "platform/version_option.h"
#include "stylescope/stylescope_app.h"

#include <QApplication>
#include <QPalette>

namespace {

// Starts the style viewer: the two text options are answered first and end the program, otherwise
// the Qt application is set up and the dialog runs until it is closed.
constexpr char kUsage[] = R"(Usage: stylescope
       stylescope --help | --version
Opens the window that lists the gallery styles and shows their preview pictures.
  --help     print this text, then stop
  --version  print the program's name and version, then stop
)";

} // namespace

int main(int argc, char** argv) {
    // Both options come before QApplication, so they work without a display.
    if (PrintVersionIfAsked(argc, argv, "stylescope"))
        return 0;
    if (PrintHelpIfAsked(argc, argv, kUsage))
        return 0;
    QApplication application(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Stylescope"));
    QApplication::setDesktopFileName(QStringLiteral("stylescope"));
    // Called before the dialog is built, so its controls start with these colours.
    FollowSystemColors(); // the pictures' bands in the window colour
    CStylescopeApp app;
    return app.InitInstance();
}
