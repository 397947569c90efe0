// SPDX-License-Identifier: GPL-3.0-or-later
#include "gapmender/gapmender_app.h"
#include "platform/version_option.h"

#include <QApplication>

namespace {

// Answers --version and --help before QApplication exists, so neither needs a display; otherwise
// it runs the dialog and returns its exit code.
constexpr char kUsage[] = R"(Usage: gapmender
       gapmender --help | --version
Opens the dialog that replaces the blanks in image file names by underscores.
  --help     print this text, then stop
  --version  print the program's name and version, then stop
)";

} // namespace

int main(int argc, char** argv) {
    if (PrintVersionIfAsked(argc, argv, "gapmender"))
        return 0;
    if (PrintHelpIfAsked(argc, argv, kUsage))
        return 0;
    // Widgets and pixmaps need a living QApplication, so this comes before InitInstance().
    QApplication application(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Gapmender"));
    QApplication::setDesktopFileName(QStringLiteral("gapmender"));
    CGapmenderApp app;
    return app.InitInstance();
}
