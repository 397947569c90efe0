// SPDX-License-Identifier: GPL-3.0-or-later
// The style page: which folders are styles, their names and order, the buttons, the
// background preset, and the companions it starts.
#include "wizard_fixture.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

// Reads the first column from top to bottom, so a comparison checks the order of the rows as well
// as their names.
QStringList Shown(const QTreeWidget* list) {
    QStringList texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        texts << list->topLevelItem(i)->text(0);
    return texts;
}

void Select(QTreeWidget* list, int row) {
    // Choosing a row in code sends the same selection signals as a user's choice; Settle then lets
    // the posted button changes arrive before the test looks at them.
    list->setCurrentItem(list->topLevelItem(row));
    CWizardFixture::Settle();
}

} // namespace

// The tests lay out the program folder before Start, reach the style page with Next, and compare
// the list, the buttons and the settings that a choice leaves in the application object.
class CStylePageTest : public QObject {
    Q_OBJECT

  private slots:
    void ListsStyleFoldersOnly_data() {
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("shown");
        // The leading ### goes as well as the extension: `###Blue.old` is listed as `Blue`, and
        // the sorting puts it before `Classic`.
        QTest::newRow("extension is cut") << QStringList{"###Classic", "###Blue.old"}
                                          << QStringList{} << QStringList{"Blue", "Classic"};
        // Three characters are cut from the front without looking at what they are: `My###Style`
        // loses `My#` and leaves `##Style`.
        QTest::newRow("first three characters cut wherever ### stands (My###Style)")
            << QStringList{"My###Style"} << QStringList{} << QStringList{"##Style"};
        // `Only.###` is a folder but is not listed: its ### stands only in the extension, so that
        // does not make it a style.
        QTest::newRow("files and plain folders are not styles")
            << QStringList{"###Slides", "plain", "Only.###"} << QStringList{"###File", "a###.txt"}
            << QStringList{"Slides"};
        // Digits compare as numbers, so 9 comes before 10, and case is ignored, so `style9` sorts
        // between the two capitalized names.
        QTest::newRow("natural order")
            << QStringList{"###Style10", "###style9", "###Style1"} << QStringList{}
            << QStringList{"Style1", "style9", "Style10"};
        // With no style to list, the page shows one row of text in place of an empty list.
        QTest::newRow("none") << QStringList{"plain"} << QStringList{"###File"}
                              << QStringList{"Styles not found"};
    }
    void ListsStyleFoldersOnly() {
        QFETCH(QStringList, folders);
        QFETCH(QStringList, files);
        QFETCH(QStringList, shown);
        CWizardFixture f;
        for (const QString& folder : folders)
            QDir().mkpath(f.ProgramFolder() + QLatin1Char('/') + folder);
        for (const QString& file : files) {
            QFile touch(f.ProgramFolder() + QLatin1Char('/') + file);
            QVERIFY(touch.open(QIODevice::WriteOnly));
        }
        f.Start();
        f.Next();
        QCOMPARE(f.ActivePage(), int(kPageStyle));
        QCOMPARE(Shown(f.Sheet().m_pageSecond.m_listStyles), shown);
        // The row `Styles not found` is a message and not a style, so the count is 0 although the
        // list has one row.
        QCOMPARE(f.App().m_nStyleCount,
                 shown == QStringList{"Styles not found"} ? 0 : shown.size());
    }

    void NextOnlyWithAListedStyle() {
        CWizardFixture f;
        f.Start();
        f.Next();
        CAlbumateSecond& page = f.Sheet().m_pageSecond;
        QVERIFY(f.BackEnabled());
        QVERIFY(!f.NextEnabled());
        // Selecting the message row must not count as a choice: Next and the view button stay
        // disabled.
        Select(page.m_listStyles, 0); // "Styles not found"
        QVERIFY(!f.NextEnabled());
        QVERIFY(!page.m_btnViewEdit->isEnabled());
    }

    void ChoosingAStyleSetsFolderAndBackground_data() {
        QTest::addColumn<bool>("withBackground");
        QTest::newRow("style with background.png") << true;
        QTest::newRow("style without background") << false;
    }
    void ChoosingAStyleSetsFolderAndBackground() {
        QFETCH(bool, withBackground);
        CWizardFixture f;
        const QString classic = f.MakeStyle(QStringLiteral("###Classic"), withBackground);
        f.Start();
        // An image chosen earlier is put in place before the style page opens, to show whether
        // choosing a style replaces it or leaves it alone.
        f.App().m_strBkgndImage = "/earlier/choice.jpg";
        f.Next();
        CAlbumateSecond& page = f.Sheet().m_pageSecond;
        // A single listed style is not chosen for the user; Next waits for the selection.
        QVERIFY(!f.NextEnabled());
        Select(page.m_listStyles, 0);
        QVERIFY(f.NextEnabled());
        QVERIFY(page.m_btnViewEdit->isEnabled());
        QCOMPARE(FromSetting(f.App().m_strStyleFolder), classic);
        QCOMPARE(f.App().m_nStyleIndex, 0);
        QCOMPARE(bool(f.App().m_bUseBkgndImage), withBackground);
        // A style with its own background replaces the earlier path. One without it only turns the
        // use of a background off and keeps the path.
        QCOMPARE(FromSetting(f.App().m_strBkgndImage),
                 withBackground ? classic + QStringLiteral("/background.png")
                                : QStringLiteral("/earlier/choice.jpg"));
    }

    void SelectionSurvivesLeavingAndEmptySelectionDisablesNext() {
        CWizardFixture f;
        f.MakeStyle(QStringLiteral("###Classic"));
        f.MakeStyle(QStringLiteral("###Slides"));
        f.Start();
        f.Next();
        CAlbumateSecond& page = f.Sheet().m_pageSecond;
        // Classic sorts first, so row 1 is Slides; that is the folder expected after going on and
        // coming back.
        Select(page.m_listStyles, 1);
        f.Next();
        f.Back();
        QCOMPARE(f.ActivePage(), int(kPageStyle));
        QVERIFY(f.NextEnabled());
        QVERIFY(FromSetting(f.App().m_strStyleFolder).endsWith(QStringLiteral("###Slides")));
        // Qt keeps the current item when the selection is cleared, so the page has to go by the
        // selection to see that nothing is chosen.
        page.m_listStyles->clearSelection();
        // Leaving for the welcome page and returning activates the style page again, and that
        // activation must disable Next.
        f.ShowPage(kPageWelcome);
        f.Next();
        QCOMPARE(f.ActivePage(), int(kPageStyle));
        QVERIFY(!f.NextEnabled());
        QVERIFY(!page.m_btnViewEdit->isEnabled());
    }

    void DoubleClickGoesToTheFoldersPage() {
        CWizardFixture f;
        f.MakeStyle(QStringLiteral("###Classic"));
        f.Start();
        f.Next();
        QTreeWidget* list = f.Sheet().m_pageSecond.m_listStyles;
        Select(list, 0);
        // The row's rectangle is in viewport coordinates, and item views take their mouse events
        // on the viewport, so the clicks go there and not to the list widget.
        const QRect row = list->visualItemRect(list->topLevelItem(0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row.center());
        f.Settle();
        QCOMPARE(f.ActivePage(), int(kPageFolders));
    }

    void ViewEditAndPreviewAskTheDesktop() {
        CWizardFixture f;
        const QString classic = f.MakeStyle(QStringLiteral("###Classic"));
        f.Start();
        f.Next();
        CAlbumateSecond& page = f.Sheet().m_pageSecond;
        Select(page.m_listStyles, 0);
        // The fixture records both requests in the order of the clicks: first the style's folder
        // to open, then the companion program to start, without arguments.
        QTest::mouseClick(page.m_btnViewEdit, Qt::LeftButton);
        QTest::mouseClick(page.m_btnPreview, Qt::LeftButton);
        QCOMPARE(f.m_arrShell.size(), size_t(2));
        QCOMPARE(f.m_arrShell[0].m_eKind, CShellRequest::Open);
        QCOMPARE(f.m_arrShell[0].m_strTarget, classic);
        QCOMPARE(f.m_arrShell[1].m_eKind, CShellRequest::Start);
        QCOMPARE(f.m_arrShell[1].m_strTarget, f.ProgramFolder() + QStringLiteral("/stylescope"));
        QVERIFY(f.m_arrShell[1].m_arrArguments.isEmpty());
    }
};

GALVISTA_WIZARD_TEST(CStylePageTest);
#include "style_page_test.moc"
