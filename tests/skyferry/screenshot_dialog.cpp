// SPDX-License-Identifier: GPL-3.0-or-later
// Not a test: shows the dialog as it looks in the middle of an upload that met a refused file,
// for the documentation's screenshot. With an output path it saves the dialog's picture there
// and ends; without, it stays open for a screen grab.
#include "ftp/transfer.h"
#include "skyferry/skyferry_dlg.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    CSkyferryDlg dlg;
    dlg.m_strUploadFolder = QStringLiteral("/home/anna/Pictures/Holiday gallery");
    dlg.m_strServer = QStringLiteral("ftp.example.com");
    dlg.m_strLogin = QStringLiteral("anna");
    dlg.m_strPassword = QStringLiteral("not a real one");
    dlg.m_strSubfolder = QStringLiteral("www/holiday");
    dlg.m_strStatus = QString::fromStdString(
        FileErrorText(3, "/home/anna/Pictures/Holiday gallery/sources/img_0004.jpg",
                      "ftp.example.com", "www/holiday", "sources/img_0004.jpg"));
    dlg.OnInitDialog();
    dlg.EnableControls(false);
    dlg.m_wndProgress->setRange(0, 40);
    dlg.m_wndProgress->setValue(4);
    dlg.show();
    if (argc > 1)
        QTimer::singleShot(500, [&] {
            dlg.grab().save(QString::fromLocal8Bit(argv[1]));
            application.quit();
        });
    return application.exec();
}
