// SPDX-License-Identifier: GPL-3.0-or-later
// Skyferry: uploads a folder to an FTP server.
#include "platform/version_option.h"
#include "skyferry/skyferry_app.h"

#include <QApplication>

int main(int argc, char** argv) {
    if (PrintVersionIfAsked(argc, argv, "skyferry"))
        return 0;
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Skyferry"));
    QApplication::setOrganizationName(QStringLiteral("Quenbrook"));
    QApplication::setDesktopFileName(QStringLiteral("skyferry"));
    CSkyferryApp app;
    return app.InitInstance(QApplication::arguments().mid(1));
}
