// SPDX-License-Identifier: GPL-3.0-or-later
// The titles page (defaults, limits, the profile winning) and the colours page (system
// colours, the style's background, the choosers, the missing-background warning).
#include "gui/controls/color_sample_static.h"
#include "gui/controls/drawing_surface.h"
#include "gui/sheet/limited_text_edit.h"
#include "platform/drawing/gdi_sys_colors.h"
#include "wizard_fixture.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// Drives the titles and colours pages of a live wizard with simulated typing and clicks, then
// checks the widgets, the settings in the application object and the page left active. Each test
// builds its own CWizardFixture, calls Start and jumps to its page with ShowPage; Next then either
// moves the wizard on or keeps the page with a message. Chooser answers have to be queued before
// the click that opens the chooser. Slots ending in _data supply the rows for the test of the same
// name.
class CTitlesColorsTest : public QObject {
    Q_OBJECT

  private slots:
    void TitlesStartWithDefaultsAndComeBackFromTheProfile() {
        CWizardFixture f;
        f.Start();
        f.ShowPage(kPageTitles);
        CAlbumateTitles& page = f.Sheet().m_pageTitles;
        QCOMPARE(page.m_editTitle->text(), QStringLiteral("Gallery"));
        QCOMPARE(page.m_editName->text(), QStringLiteral("Image gallery"));
        QCOMPARE(page.m_editCommentary->toPlainText(),
                 QStringLiteral("This my image gallery for you and your friends."));
        page.m_editTitle->clear();
        QTest::keyClicks(page.m_editTitle, QStringLiteral("Summer"));
        page.m_editCommentary->setFocus();
        // Selecting everything makes the first typed character replace the default text.
        page.m_editCommentary->selectAll();
        QTest::keyClicks(page.m_editCommentary, QStringLiteral("Line one"));
        // Ctrl+Return types the line break. The box reports it as a single \n, while the setting
        // checked below holds CR LF.
        QTest::keyClick(page.m_editCommentary, Qt::Key_Return, Qt::ControlModifier);
        QTest::keyClicks(page.m_editCommentary, QStringLiteral("Line two"));
        f.Next();
        QCOMPARE(f.ActivePage(), int(kPageColors));
        QCOMPARE(f.App().m_strTitle, std::string("Summer"));
        QCOMPARE(f.App().m_strCommentary, std::string("Line one\r\nLine two"));

        // Restart destroys the sheet and the application object, so page is dead from here on and
        // the new page is fetched as again. Only what reached the profile can come back.
        f.Restart();
        // A different value in the setting tells the two sources apart: if the page preferred the
        // setting, the title would not read "Summer".
        f.App().m_strTitle = "Setting loses";
        f.ShowPage(kPageTitles);
        CAlbumateTitles& again = f.Sheet().m_pageTitles;
        QCOMPARE(again.m_editTitle->text(), QStringLiteral("Summer"));
        QCOMPARE(again.m_editCommentary->toPlainText(), QStringLiteral("Line one\nLine two"));
        // The name was not edited in the first run, so its default text is expected again.
        QCOMPARE(again.m_editName->text(), QStringLiteral("Image gallery"));
    }

    void TypingStopsAtTheLimit_data() {
        QTest::addColumn<int>("field");
        QTest::addColumn<int>("limit");
        QTest::newRow("title") << 0 << 128;
        QTest::newRow("name") << 1 << 256;
        QTest::newRow("cover text") << 2 << 1024;
    }
    void TypingStopsAtTheLimit() {
        QFETCH(int, field);
        QFETCH(int, limit);
        CWizardFixture f;
        f.Start();
        f.ShowPage(kPageTitles);
        CAlbumateTitles& page = f.Sheet().m_pageTitles;
        // The order matches the field column: 0 title, 1 name, 2 cover text.
        QWidget* edits[] = {page.m_editTitle, page.m_editName, page.m_editCommentary};
        QWidget* edit = edits[field];
        edit->setFocus();
        // With the default text selected, typing replaces it, so the whole limit is filled by the
        // typed characters.
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        // Five keys too many: for the title 133 are sent and 128 must remain.
        QTest::keyClicks(edit, QString(limit + 5, QLatin1Char('x')));
        // Only entry 2 is the multi-line box; the cast relies on the other two being line edits.
        const QString text = field == 2 ? page.m_editCommentary->toPlainText()
                                        : static_cast<QLineEdit*>(edit)->text();
        QCOMPARE(text.size(), limit);
    }

    void TypedLineBreaksCountAsStoredSoTypedTextPasses() {
        CWizardFixture f;
        f.Start();
        f.ShowPage(kPageTitles);
        CLimitedTextEdit* box = f.Sheet().m_pageTitles.m_editCommentary;
        // The limit is 1024 and a line break counts as two. 1021 + 2 = 1023 leaves room for one
        // more character, so of "abc" only the "a" gets in.
        box->setPlainText(QString(1021, QLatin1Char('x')));
        // setPlainText leaves the cursor at the start, where the break would land before the text
        // instead of after it.
        box->moveCursor(QTextCursor::End);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Return, Qt::ControlModifier); // CR LF: 1023
        QTest::keyClicks(box, QStringLiteral("abc"));
        // The box itself holds 1021 + 1 + 1 = 1023 characters, because the break is one character
        // here.
        QCOMPARE(box->toPlainText(), QString(1021, QLatin1Char('x')) + QStringLiteral("\na"));
        f.Next();
        QCOMPARE(f.ActivePage(), int(kPageColors));
        // In the setting the break is CR LF, which brings the same text to exactly 1024, and the
        // page accepts it.
        QCOMPARE(f.App().m_strCommentary.size(), size_t(1024));
    }

    void CoverTextOverTheLimitKeepsThePage() {
        CWizardFixture f;
        f.Start();
        f.ShowPage(kPageTitles);
        // The text is set by code and not typed, so it goes in one character over the limit and
        // the check made on Next has to catch it.
        f.Sheet().m_pageTitles.m_editCommentary->setPlainText(QString(1025, QLatin1Char('y')));
        f.Next();
        QCOMPARE(f.ActivePage(), int(kPageTitles));
        QCOMPARE(f.LastMessage(), QStringLiteral("Please enter no more than 1024 characters."));
    }

    void ColorsStartFromTheDesktopAndTheStyle_data() {
        QTest::addColumn<bool>("withBackground");
        QTest::newRow("style with background") << true;
        QTest::newRow("style without background") << false;
    }
    void ColorsStartFromTheDesktopAndTheStyle() {
        QFETCH(bool, withBackground);
        CWizardFixture f;
        const QString style = f.MakeStyle(QStringLiteral("###Classic"), withBackground);
        f.Start();
        // The folder is set between Start and ShowPage: the application object does not exist
        // earlier, and the page needs the style when it is activated.
        f.App().m_strStyleFolder = ToSetting(style);
        f.ShowPage(kPageColors);
        CAlbumateColors& page = f.Sheet().m_pageColors;
        QCOMPARE(f.App().m_crBkgndColor, GetSysColor(COLOR_WINDOW));
        QCOMPARE(f.App().m_crTextColor, GetSysColor(COLOR_WINDOWTEXT));
        QCOMPARE(page.m_checkUseBkgnd->isChecked(), withBackground);
        QCOMPARE(page.m_editBkgndPath->isEnabled(), withBackground);
        QCOMPARE(page.m_btnBrowse->isEnabled(), withBackground);
        // MakeStyle writes background.png only in the first row. In the second the path is empty,
        // and the box, the field and the button are all expected to be off.
        const QString background = withBackground ? style + "/background.png" : QString();
        QCOMPARE(page.m_editBkgndPath->text(), background);
        QCOMPARE(page.m_wndSample->m_strImagePath, background);
        QCOMPARE(bool(f.App().m_bUseBkgndImage), withBackground);
    }

    void ClearingTheBoxTurnsTheBackgroundOff() {
        CWizardFixture f;
        const QString style = f.MakeStyle(QStringLiteral("###Classic"), true);
        f.Start();
        f.App().m_strStyleFolder = ToSetting(style);
        f.ShowPage(kPageColors);
        CAlbumateColors& page = f.Sheet().m_pageColors;
        // The style has a background, so the box starts ticked and this click clears it.
        CWizardFixture::Click(page.m_checkUseBkgnd);
        QVERIFY(!page.m_editBkgndPath->isEnabled());
        QVERIFY(page.m_wndSample->m_strImagePath.isEmpty());
        f.Next();
        QCOMPARE(f.ActivePage(), int(kPageImageSettings));
        QVERIFY(!f.App().m_bUseBkgndImage);
        // The path in the setting must be emptied too, not just the flag.
        QVERIFY(f.App().m_strBkgndImage.empty());
    }

    void MissingBackgroundKeepsThePage_data() {
        QTest::addColumn<bool>("vanishes"); // else: ticked with an empty field
        QTest::newRow("ticked with empty field") << false;
        QTest::newRow("file removed after choosing") << true;
    }
    void MissingBackgroundKeepsThePage() {
        QFETCH(bool, vanishes);
        CWizardFixture f;
        f.Start();
        f.ShowPage(kPageColors);
        CAlbumateColors& page = f.Sheet().m_pageColors;
        // This click has to tick the box, so the test relies on it starting clear.
        CWizardFixture::Click(page.m_checkUseBkgnd);
        const QString chosen = CWizardFixture::MakeImage(f.Work("tile.jpg"), 16, 16);
        if (vanishes) {
            // The queued path is what the file chooser returns on the next click.
            f.m_queueFiles.push_back(chosen);
            QTest::mouseClick(page.m_btnBrowse, Qt::LeftButton);
            QCOMPARE(page.m_editBkgndPath->text(), chosen);
            // The field still holds a path, but no file is behind it when Next checks. The other
            // row reaches the same warning with no path at all.
            QFile::remove(chosen);
        }
        f.Next();
        QCOMPARE(f.ActivePage(), int(kPageColors));
        QCOMPARE(f.LastMessage(),
                 QStringLiteral("Background file is not exist. Input path to background image "
                                "(press \"Browse\" button) or unselect \"Use background image\" "
                                "checkbox."));
        QCOMPARE(f.m_arrMessages.back().m_strCaption, QStringLiteral("Warning"));
    }

    void BrowseOffersTheThreeFilterEntriesThenWebPictures() {
        CWizardFixture f;
        f.Start();
        f.ShowPage(kPageColors);
        CAlbumateColors& page = f.Sheet().m_pageColors;
        // Browse is enabled only while the box is ticked.
        CWizardFixture::Click(page.m_checkUseBkgnd);
        QTest::mouseClick(page.m_btnBrowse, Qt::LeftButton); // cancelled
        // The handler records the filter before it answers, so a cancelled chooser leaves an entry
        // as well.
        QCOMPARE(f.m_arrFileFilters.size(), size_t(1));
        // The first entry stays the one the dialog starts with.
        QCOMPARE(f.m_arrFileFilters[0].split(";;"),
                 QStringList({"Backgroud files (*.gif *.jpg)", "GIF Files (*.GIF)",
                              "Jpeg Files (*.JPG)", "Web pictures (*.png *.webp *.avif)"}));
        QVERIFY(page.m_editBkgndPath->text().isEmpty());
    }

    void ColourChoosersStartFromTheDesktopColour_data() {
        QTest::addColumn<bool>("text");
        QTest::addColumn<bool>("cancel");
        QTest::newRow("background chosen") << false << false;
        QTest::newRow("background cancelled") << false << true;
        QTest::newRow("text chosen") << true << false;
        QTest::newRow("text cancelled") << true << true;
    }
    void ColourChoosersStartFromTheDesktopColour() {
        QFETCH(bool, text);
        QFETCH(bool, cancel);
        CWizardFixture f;
        f.Start();
        f.ShowPage(kPageColors);
        CAlbumateColors& page = f.Sheet().m_pageColors;
        const COLORREF desktop = GetSysColor(text ? COLOR_WINDOWTEXT : COLOR_WINDOW);
        QPushButton* button = text ? page.m_btnTextColor : page.m_btnBkgndColor;
        // The first choice moves the current colour away from the desktop's; without it the preset
        // check below could not tell the two apart.
        f.m_queueColors.push_back(QColor(10, 20, 30)); // a first choice
        QTest::mouseClick(button, Qt::LeftButton);
        // An invalid QColor makes the chooser answer Cancel.
        if (cancel)
            f.m_queueColors.push_back(QColor());
        else
            f.m_queueColors.push_back(QColor(200, 100, 50));
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(ColorRefOf(f.m_arrColorPresets.back()), desktop); // not the current colour
        // Cancel does not keep the first choice (10, 20, 30): the colour is expected to return to
        // the desktop's.
        const COLORREF expected = cancel ? desktop : RGB(200, 100, 50);
        QCOMPARE(text ? f.App().m_crTextColor : f.App().m_crBkgndColor, expected);
        QCOMPARE(text ? page.m_wndSample->m_crText : page.m_wndSample->m_crBkgnd, expected);
        // Leaving the page must not change the colour again.
        f.Next();
        QCOMPARE(text ? f.App().m_crTextColor : f.App().m_crBkgndColor, expected);
    }
};

// The macro defines a static whose initialiser adds a factory to the registry before main runs, so
// main needs no list of classes.
GALVISTA_WIZARD_TEST(CTitlesColorsTest);
#include "titles_colors_pages_test.moc"
