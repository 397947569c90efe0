// SPDX-License-Identifier: GPL-3.0-or-later
// Cleans one folder and prints the milliseconds it took, either through the dialog (Start
// pressed, the status shown as the user sees it) or through the cleaner alone.
//
//   bench_gapmender dialog|core FOLDER
#include "gapmender/gapmender_dlg.h"
#include "gapmender/space_cleaner.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc != 3 || (std::strcmp(argv[1], "dialog") != 0 && std::strcmp(argv[1], "core") != 0)) {
        std::fprintf(stderr, "usage: %s dialog|core FOLDER\n", argv[0]);
        return 2;
    }
    QApplication application(argc, argv);
    const QString folder = QFile::decodeName(argv[2]);
    QElapsedTimer timer;
    QString result;
    if (std::strcmp(argv[1], "core") == 0) {
        timer.start();
        const CCleanStatus end =
            CleanFolder(argv[2], g_strDefaultExtensions, [](const CCleanStatus&) { return true; });
        result =
            QStringLiteral("%1 files, %2 replacements").arg(end.m_nFiles).arg(end.m_nReplacements);
    } else {
        CGapmenderDlg dlg;
        dlg.show();
        dlg.findChild<QLineEdit*>(QStringLiteral("path"))->setText(folder);
        QApplication::processEvents();
        timer.start();
        dlg.findChild<QPushButton*>(QStringLiteral("start"))->click();
        result = dlg.findChild<QPlainTextEdit*>(QStringLiteral("result"))->toPlainText();
        result.replace(QLatin1Char('\n'), QLatin1String(" | "));
    }
    std::printf("%lld ms  (%s)\n", static_cast<long long>(timer.elapsed()), qPrintable(result));
    return 0;
}
