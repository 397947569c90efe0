// SPDX-License-Identifier: GPL-3.0-or-later
#include "gapmender/gapmender_app.h"
#include "platform/version_option.h"

#include <QApplication>

int main(int argc, char** argv) {
    if (PrintVersionIfAsked(argc, argv, "gapmender"))
        return 0;
    QApplication application(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Gapmender"));
    QApplication::setDesktopFileName(QStringLiteral("gapmender"));
    CGapmenderApp app;
    return app.InitInstance();
}
