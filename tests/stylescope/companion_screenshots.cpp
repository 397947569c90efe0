// SPDX-License-Identifier: GPL-3.0-or-later
// Not a test: pictures of Gapmender after a run and of Stylescope with a style chosen, for the
// documentation. Run it on a display (xvfb-run) so the desktop's fonts are used:
//
//   companion_screenshots PROGRAM_FOLDER OUT_FOLDER [SUFFIX]
#include "gapmender/gapmender_dlg.h"
#include "gui/controls/system_colors.h"
#include "stylescope/stylescope_dlg.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: %s PROGRAM_FOLDER OUT_FOLDER [SUFFIX]\n", argv[0]);
        return 2;
    }
    QTemporaryDir sandbox;
    qputenv("XDG_CONFIG_HOME", sandbox.filePath("config").toLocal8Bit());
    QApplication application(argc, argv);
    FollowSystemColors();
    const QString out = QFile::decodeName(argv[2]);
    const QString suffix = argc > 3 ? QFile::decodeName(argv[3]) : QString();

    const QString photos = sandbox.filePath("Holiday photos");
    QDir().mkpath(photos);
    for (const char* name : {"here is the photo.jpg", "beach at dusk.jpg", "my photo.JPG"})
        QFile(photos + QLatin1Char('/') + QLatin1String(name)).open(QIODevice::WriteOnly);
    CGapmenderDlg gapmender;
    gapmender.show();
    if (!QTest::qWaitForWindowExposed(&gapmender))
        return 1;
    gapmender.findChild<QLineEdit*>(QStringLiteral("path"))->setText(photos);
    gapmender.findChild<QPushButton*>(QStringLiteral("start"))->click();
    QTest::qWait(200);
    gapmender.grab().save(out + QStringLiteral("/gapmender%1.png").arg(suffix));

    CStylescopeDlg stylescope(QFile::decodeName(argv[1]));
    stylescope.show();
    if (!QTest::qWaitForWindowExposed(&stylescope))
        return 1;
    auto* list = stylescope.findChild<QTreeWidget*>(QStringLiteral("styles"));
    list->setCurrentItem(list->topLevelItem(0));
    QTest::qWait(300);
    stylescope.grab().save(out + QStringLiteral("/stylescope%1.png").arg(suffix));
    return 0;
}
