// SPDX-License-Identifier: GPL-3.0-or-later
#include "stylescope/stylescope_app.h"

#include "stylescope/stylescope_dlg.h"

// Runs the dialog and builds the program's icon from resources.
int CStylescopeApp::InitInstance() {
    CStylescopeDlg dlg;
    dlg.exec();
    return 0;
}

QIcon StylescopeIcon() {
    QIcon icon;
    // For 16 this adds stylescope-16.png, so each size has its own picture.
    for (int size : {16, 32, 48, 128})
        icon.addFile(QStringLiteral(":/stylescope/stylescope-%1.png").arg(size), QSize(size, size));
    return icon;
}
