// SPDX-License-Identifier: GPL-3.0-or-later
#include "skyferry/skyferry_app.h"

#include "skyferry/skyferry_dlg.h"

// Joins the arguments into one folder path and runs the dialog with it.
QString CSkyferryApp::CommandLine(const QStringList& arguments) {
    return arguments.join(QLatin1Char(' '));
}

int CSkyferryApp::InitInstance(const QStringList& arguments) {
    CSkyferryDlg dlg;
    const QString commandLine = CommandLine(arguments);
    if (!commandLine.isEmpty())
        dlg.m_strUploadFolder = commandLine;
    // Copies the members into the boxes, so the folder must be set before.
    dlg.OnInitDialog();
    dlg.exec();
    return 0;
}
