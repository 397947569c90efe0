// SPDX-License-Identifier: GPL-3.0-or-later
#include "gapmender/gapmender_app.h"

#include "gapmender/gapmender_dlg.h"
#include "gui/desktop/maker.h"

// Runs the dialog in its own modal event loop, so main() needs no exec() of the application, and
// returns 0 however the dialog ends; the icon and About lines serve that dialog.
int CGapmenderApp::InitInstance() {
    CGapmenderDlg dlg;
    dlg.exec();
    return 0;
}

QIcon GapmenderIcon() {
    QIcon icon;
    for (int size : {16, 32, 48, 128})
        icon.addFile(QStringLiteral(":/gapmender/gapmender-%1.png").arg(size), QSize(size, size));
    return icon;
}

QStringList GapmenderAboutLines() {
    return {QStringLiteral("Gapmender Version 1.0"), QString(), QLatin1String(g_strMakerName),
            QLatin1String(g_strMakerMail)};
}
