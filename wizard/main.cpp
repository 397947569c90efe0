// SPDX-License-Identifier: GPL-3.0-or-later
// GalvistaHTML: the wizard that publishes a folder of pictures as an HTML gallery.
#include "gui/controls/system_colors.h"
#include "platform/version_option.h"
#include "wizard/albumate_app.h"

#include <QApplication>
#include <QPalette>

namespace {

// Starts the gallery wizard, or answers a question from the command line and stops. The wizard
// object is created after the application, its names and its colors are set up, and the result of
// its InitInstance becomes the exit code.
constexpr char kUsage[] = R"(Usage: galvistahtml
       galvistahtml --help | --version
Opens the wizard that publishes a folder of pictures as an HTML gallery.
  --help     print this text, then stop
  --version  print the program's name and version, then stop
)";

} // namespace

int main(int argc, char** argv) {
    // Both options are answered before QApplication exists, so they also work where no display can
    // be opened.
    if (PrintVersionIfAsked(argc, argv, "galvistahtml"))
        return 0;
    if (PrintHelpIfAsked(argc, argv, kUsage))
        return 0;
    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(g_strProfileName));
    QApplication::setApplicationDisplayName(QString::fromLatin1(g_strProfileName));
    QApplication::setOrganizationName(QString::fromLatin1(g_strCompanyName));
    QApplication::setDesktopFileName(QStringLiteral("galvistahtml"));
    FollowSystemColors();
    CAlbumateApp app;
    return app.InitInstance();
}
