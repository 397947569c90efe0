// SPDX-License-Identifier: GPL-3.0-or-later
// Walks the wizard over the sample photos with the shipped styles and saves a picture of every
// page: screenshot_tour OUTPUT_FOLDER PROGRAM_FOLDER SAMPLES_FOLDER [SUFFIX]. Run it under a
// real display (Xvfb) to see the pages as a user does; QT_SCALE_FACTOR=2 shows 200 %.
#include "gui/controls/system_colors.h"
#include "wizard/pages/add_text_tool_dialog.h"
#include "wizard_fixture.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QTreeWidget>
#include <QWindow>

namespace {

// Each round waits 30 ms and then settles, so the default of 10 gives layout and painting at least
// 300 ms before the picture is taken. A smaller count catches a page that will not stay, such as
// the progress page.
void Save(CWizardFixture& f, const QString& folder, const QString& name, const QString& suffix,
          int settle = 10) {
    for (int i = 0; i < settle; ++i) {
        QTest::qWait(30);
        CWizardFixture::Settle();
    }
    QScreen* screen = f.Sheet().screen();
    // Reads the window from the screen instead of rendering the widget, so the picture holds what
    // the display really shows and the window has to be on screen.
    const QPixmap shot = screen->grabWindow(f.Sheet().winId());
    shot.save(folder + QStringLiteral("/page-%1%2.png").arg(name, suffix));
}

// Gives up after 600 waits of 50 ms, about 30 seconds, without reporting it; the caller then saves
// whichever page is showing.
void WaitForPage(CWizardFixture& f, int page) {
    for (int i = 0; i < 600 && f.ActivePage() != page; ++i)
        QTest::qWait(50);
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("GalvistaHTML"));
    FollowSystemColors();
    const QStringList args = QApplication::arguments();
    // args[0] is the program itself, so fewer than four entries means that one of the three
    // required folders was not given.
    if (args.size() < 4)
        return 2;
    const QString out = args[1];
    const QString suffix = args.size() > 4 ? args[4] : QString();
    QDir().mkpath(out);
    CWizardFixture f;
    // Links the style folders into the fixture's program folder instead of copying them. This
    // comes before Start so that the styles are in place when the wizard looks for them.
    for (const QFileInfo& style : QDir(args[2]).entryInfoList({QStringLiteral("###*")}, QDir::Dirs))
        QFile::link(style.absoluteFilePath(), f.ProgramFolder() + "/" + style.fileName());
    f.Start();
    Save(f, out, QStringLiteral("00-welcome"), suffix);
    f.Next();
    // The style page offers Next only once a style is chosen, so without this the tour would stay
    // there.
    f.Sheet().m_pageSecond.m_listStyles->setCurrentItem(
        f.Sheet().m_pageSecond.m_listStyles->topLevelItem(0));
    Save(f, out, QStringLiteral("01-style"), suffix);
    f.Next();
    f.Sheet().m_pageAddresses.m_editSource->setText(args[3]);
    f.Sheet().m_pageAddresses.m_editDest->setText(f.MakeFolder(QStringLiteral("My gallery")));
    Save(f, out, QStringLiteral("02-folders"), suffix);
    f.Next();
    Save(f, out, QStringLiteral("03-titles"), suffix);
    f.Next();
    Save(f, out, QStringLiteral("04-colors"), suffix);
    f.Next();
    Save(f, out, QStringLiteral("05-image-settings"), suffix);
    f.Next();
    Save(f, out, QStringLiteral("06-names"), suffix);
    f.Next();
    Save(f, out, QStringLiteral("07-captions"), suffix);
    {
        // Shown without exec(), so this function keeps control. The block destroys the dialog
        // before the tour goes on, and grab() renders the dialog itself, without reading the
        // screen.
        CAddTextToolDlg texts(&f.Sheet());
        texts.show();
        QTest::qWait(300);
        texts.grab().save(out + QStringLiteral("/dialog-add-text-tool%1.png").arg(suffix));
    }
    f.Next();
    Save(f, out, QStringLiteral("08-ready"), suffix);
    f.Next();
    // One round only: the default ten could outlast the run and save the finish page under this
    // name.
    Save(f, out, QStringLiteral("09-progress"), suffix, 1); // while it runs
    WaitForPage(f, kPageFinish);
    Save(f, out, QStringLiteral("10-finish"), suffix);
    return 0;
}
