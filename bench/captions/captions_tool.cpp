// SPDX-License-Identifier: GPL-3.0-or-later
// The captions page outside the test suite, in a profile of its own:
//   bench_captions make FOLDER COUNT        COUNT small JPEG files img_00001.jpg ... in FOLDER
//   bench_captions fill SOURCE RUNS STEPS   entering the page with every picture captioned
//                                           (fresh wizard each run), then STEPS selection moves
//                                           with the Down key, each until painted; prints
//                                           milliseconds
//   bench_captions shot SOURCE OUT.png      a picture of the page with two captions typed,
//                                           and of the texts dialog (OUT-texts.png)
#include "engine/comments_file.h"
#include "gui/sheet/limited_text_edit.h"
#include "platform/files/fs_paths.h"
#include "wizard/albumate_app.h"
#include "wizard/albumate_sheet.h"
#include "wizard/pages/add_text_tool_dialog.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QListWidget>
#include <QPainter>
#include <QTemporaryDir>
#include <QTreeView>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

double Milliseconds(const QElapsedTimer& timer) {
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

double Median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// A wizard on the captions page's doorstep: shown, with the folders set.
struct CWizard {
    explicit CWizard(const QString& source, const QString& dest, const QString& program)
        : m_app(program), m_sheet(m_app) {
        m_app.m_strSourceFolder = ToSetting(source);
        m_app.m_strDestFolder = ToSetting(dest);
        m_sheet.show();
        m_sheet.ActivateStartPage();
        QCoreApplication::processEvents();
    }
    CAlbumateImageSentence& Page() { return m_sheet.m_pageImageSentence; }

    CAlbumateApp m_app;
    CAlbumateSheet m_sheet;
};

int Make(const QString& folder, int count) {
    QDir().mkpath(folder);
    QImage image(160, 120, QImage::Format_RGB32);
    for (int i = 1; i <= count; ++i) {
        // A sky, a sea and a sun, in a different light for every picture.
        const int hue = (i * 37) % 360;
        QPainter painter(&image);
        QLinearGradient sky(0, 0, 0, 120);
        sky.setColorAt(0, QColor::fromHsv(hue, 120, 250));
        sky.setColorAt(0.6, QColor::fromHsv((hue + 30) % 360, 60, 255));
        sky.setColorAt(0.61, QColor::fromHsv((hue + 180) % 360, 160, 150));
        sky.setColorAt(1, QColor::fromHsv((hue + 200) % 360, 200, 90));
        painter.fillRect(image.rect(), sky);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromHsv((hue + 60) % 360, 200, 255));
        painter.drawEllipse(QPoint(30 + (i * 23) % 100, 45), 14, 14);
        painter.end();
        if (!image.save(
                QStringLiteral("%1/img_%2.jpg").arg(folder).arg(i, 5, 10, QLatin1Char('0'))))
            return 1;
    }
    return 0;
}

int Fill(const QString& source, int runs, int steps, const QString& scratch) {
    {
        // Every picture captioned, as after a publication of the whole folder.
        CWizard wizard(source, scratch, scratch);
        wizard.m_sheet.ScanSourceFolder();
        CCaptionMap descriptions;
        CCaptionMap tooltips;
        for (const IMAGEENTRY& entry : wizard.m_sheet.m_arrImages) {
            descriptions[entry.m_strKey] = "Caption of " + entry.m_strKey + "\r\nsecond line";
            tooltips[entry.m_strKey] = "Tooltip";
        }
        SaveComments(JoinPath(ToSetting(scratch), g_strCommentsFileName), descriptions, tooltips);
    }
    std::vector<double> scans;
    std::vector<double> entries;
    int rows = 0;
    for (int run = 0; run < runs; ++run) {
        CWizard wizard(source, scratch, scratch);
        QElapsedTimer timer;
        timer.start();
        wizard.m_sheet.ScanSourceFolder();
        scans.push_back(Milliseconds(timer));
        timer.restart();
        wizard.m_sheet.SetActivePage(kPageCaptions);
        QCoreApplication::processEvents(); // the buttons, the layout and the first paint
        entries.push_back(Milliseconds(timer));
        rows = wizard.Page().m_listImages->model()->rowCount();
    }
    CWizard wizard(source, scratch, scratch);
    wizard.m_sheet.SetActivePage(kPageCaptions);
    QCoreApplication::processEvents();
    QTreeView* list = wizard.Page().m_listImages;
    std::vector<double> moves;
    for (int step = 0; step < steps && step + 1 < rows; ++step) {
        QElapsedTimer timer;
        timer.start();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier);
        QApplication::sendEvent(list, &press);
        QApplication::sendEvent(list, &release);
        QCoreApplication::processEvents(); // the preview's and the list's paint
        moves.push_back(Milliseconds(timer));
    }
    std::printf("rows %d\n", rows);
    std::printf("scan alone: median %.1f ms, max %.1f ms\n", Median(scans),
                *std::max_element(scans.begin(), scans.end()));
    std::printf("entering the page (scan, captions file, list, first picture, paint): "
                "median %.1f ms, max %.1f ms over %d runs\n",
                Median(entries), *std::max_element(entries.begin(), entries.end()), runs);
    if (!moves.empty())
        std::printf("selection move (preview and list painted): median %.2f ms, max %.2f ms "
                    "over %zu moves\n",
                    Median(moves), *std::max_element(moves.begin(), moves.end()), moves.size());
    return 0;
}

int Shot(const QString& source, const QString& out, const QString& scratch) {
    CWizard wizard(source, scratch, scratch);
    wizard.m_sheet.SetActivePage(kPageCaptions);
    QCoreApplication::processEvents();
    CAlbumateImageSentence& page = wizard.Page();
    page.m_editCaption->setPlainText(QStringLiteral("Morning at the harbour\nfirst light"));
    page.m_editTooltip->setPlainText(QStringLiteral("Harbour"));
    if (page.m_listImages->model()->rowCount() > 1) {
        page.m_listImages->setCurrentIndex(page.m_listImages->model()->index(1, 0));
        page.m_editCaption->setPlainText(QStringLiteral("The old lighthouse"));
    }
    page.m_editCaption->setFocus();
    page.m_editCaption->moveCursor(QTextCursor::End);
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    if (!wizard.m_sheet.grab().save(out))
        return 1;
    // The texts dialog beside it, as "Add new text" opens it.
    CAddTextToolDlg dialog(&wizard.m_sheet);
    dialog.show();
    dialog.m_listTexts->setCurrentRow(1);
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    QString dialogOut = out;
    dialogOut.insert(out.lastIndexOf(QLatin1Char('.')), QStringLiteral("-texts"));
    return dialog.grab().save(dialogOut) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir profile;
    qputenv("XDG_CONFIG_HOME", profile.path().toLocal8Bit()); // never the user's profile
    QApplication application(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("GalvistaHTML"));
    const QStringList args = QApplication::arguments();
    QTemporaryDir scratch; // destination and program folder
    if (args.size() == 4 && args[1] == QStringLiteral("make"))
        return Make(args[2], args[3].toInt());
    if (args.size() == 5 && args[1] == QStringLiteral("fill"))
        return Fill(args[2], std::max(1, args[3].toInt()), args[4].toInt(), scratch.path());
    if (args.size() == 4 && args[1] == QStringLiteral("shot"))
        return Shot(args[2], args[3], scratch.path());
    std::fprintf(stderr, "usage: bench_captions make FOLDER COUNT | fill SOURCE RUNS STEPS | "
                         "shot SOURCE OUT.png\n");
    return 2;
}
