// SPDX-License-Identifier: GPL-3.0-or-later
// GalvistaHTML: the wizard that publishes a folder of pictures as an HTML gallery.
#include "gui/controls/system_colors.h"
#include "platform/version_option.h"
#include "wizard/albumate_app.h"

#include <QApplication>
#include <QPalette>

int main(int argc, char** argv) {
    if (PrintVersionIfAsked(argc, argv, "galvistahtml"))
        return 0;
    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(g_strProfileName));
    QApplication::setApplicationDisplayName(QString::fromLatin1(g_strProfileName));
    QApplication::setOrganizationName(QString::fromLatin1(g_strCompanyName));
    QApplication::setDesktopFileName(QStringLiteral("galvistahtml"));
    LoadSystemColors(QApplication::palette());
    CAlbumateApp app;
    return app.InitInstance();
}
