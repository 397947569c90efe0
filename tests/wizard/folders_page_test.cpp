// SPDX-License-Identifier: GPL-3.0-or-later
// The folders page: the Next rule, "Use original source. ", the checks on Next, and what the
// profile and the settings keep.
#include "wizard_fixture.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Goes straight to the folders page without passing the style page, so the tests do not depend on
// a choice made there. The style folder is created before Start.
void StartOnFolders(CWizardFixture& f) {
    f.MakeStyle(QStringLiteral("###Classic"));
    f.Start();
    f.ShowPage(kPageFolders);
}

} // namespace

// The tests follow a folder name through three places: the field, the setting in App(), which
// changes while the user types, and the profile, which is written when the page is left by Next or
// Back. Restart shows what the profile has kept. Each test builds its own fixture and so begins
// with empty fields.
class CFoldersPageTest : public QObject {
    Q_OBJECT

  private slots:
    void NextNeedsTwoCharactersInBothFields_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("dest");
        QTest::addColumn<bool>("next");
        QTest::newRow("both empty") << ""
                                    << "" << false;
        // Both fields are filled here, so a rule that merely asked for non-empty text would
        // wrongly let this row through.
        QTest::newRow("one character each") << "a"
                                            << "b" << false;
        QTest::newRow("source only") << "ab"
                                     << "" << false;
        QTest::newRow("destination short") << "ab"
                                           << "c" << false;
        // The shortest input that passes: two characters in each field. The names need not exist,
        // because Next is only enabled here and not pressed.
        QTest::newRow("two characters each") << "ab"
                                             << "cd" << true;
    }
    void NextNeedsTwoCharactersInBothFields() {
        QFETCH(QString, source);
        QFETCH(QString, dest);
        QFETCH(bool, next);
        CWizardFixture f;
        StartOnFolders(f);
        CAlbumateAddresses& page = f.Sheet().m_pageAddresses;
        QVERIFY(page.m_editSource->text().isEmpty());
        QVERIFY(page.m_editDest->text().isEmpty());
        // Checked before typing, so that a true result later on is known to come from the typed
        // text.
        QVERIFY(!f.NextEnabled());
        CWizardFixture::Retype(page.m_editSource, source);
        CWizardFixture::Retype(page.m_editDest, dest);
        QVERIFY(f.BackEnabled());
        QCOMPARE(f.NextEnabled(), next);
        // The settings take the text as it is typed, even when it is too short for Next: in the
        // second row they hold "a" and "b".
        QCOMPARE(FromSetting(f.App().m_strSourceFolder), source);
        QCOMPARE(FromSetting(f.App().m_strDestFolder), dest);
    }

    void UseOriginalSourceFollowsTheSource() {
        CWizardFixture f;
        StartOnFolders(f);
        CAlbumateAddresses& page = f.Sheet().m_pageAddresses;
        // A different destination goes in first, so the test can see the check box replace it with
        // the source.
        CWizardFixture::Retype(page.m_editDest, QStringLiteral("/elsewhere"));
        CWizardFixture::Retype(page.m_editSource, QStringLiteral("/photos"));
        CWizardFixture::Click(page.m_checkUseSource);
        f.Settle();
        QCOMPARE(page.m_editDest->text(), QStringLiteral("/photos"));
        QVERIFY(page.m_editDest->isReadOnly());
        QVERIFY(!page.m_btnBrowseDest->isEnabled());
        // The keys are added to the text already there, giving "/photos/2024". The destination has
        // to follow while typing, without another click on the box.
        QTest::keyClicks(page.m_editSource, QStringLiteral("/2024"));
        QCOMPARE(page.m_editDest->text(), QStringLiteral("/photos/2024"));
        QCOMPARE(FromSetting(f.App().m_strDestFolder), QStringLiteral("/photos/2024"));
        // Clearing the box unlocks the field and its button but does not bring "/elsewhere" back;
        // the last copied path stays as ordinary text.
        CWizardFixture::Click(page.m_checkUseSource);
        QVERIFY(!page.m_editDest->isReadOnly());
        QVERIFY(page.m_btnBrowseDest->isEnabled());
        QCOMPARE(page.m_editDest->text(), QStringLiteral("/photos/2024"));
    }

    void NextChecksTheFolders_data() {
        QTest::addColumn<QString>("source"); // relative to the work folder
        QTest::addColumn<QString>("dest");
        // 0 means that no question is expected, so no answer is queued for that row.
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("moves");
        QTest::addColumn<bool>("destExistsAfter");
        const QString missingSource =
            "Source folder is not found. Please enter correct path to your source folder with "
            "images.";
        const QString create = "Destination folder is not found. Want you create specified folder?";
        QTest::newRow("both exist") << "photos"
                                    << "out" << 0 << "" << true << true;
        // The source is at fault and the destination exists, so the one message expected is the
        // warning about the source, and the page stays.
        QTest::newRow("source missing") << "nothing"
                                        << "out" << 0 << missingSource << false << true;
        QTest::newRow("create destination")
            << "photos"
            << "new" << int(QMessageBox::Yes) << create << true << true;
        // Refusing keeps the user on the page with the folder still absent, whereas Yes in the row
        // above creates it and moves on.
        QTest::newRow("refuse to create")
            << "photos"
            << "new" << int(QMessageBox::No) << create << false << false;
        QTest::newRow("parent missing: moves on, nothing created")
            << "photos"
            << "no/such/new" << int(QMessageBox::Yes) << create << true << false;
        QTest::newRow("a file named as the source passes") << "photo.jpg"
                                                           << "out" << 0 << "" << true << true;
        // Both folders exist, so this row passes without a message; it is there for the checks on
        // separators at the end of the test.
        QTest::newRow("trailing separators") << "photos/"
                                             << "out/" << 0 << "" << true << true;
    }
    void NextChecksTheFolders() {
        QFETCH(QString, source);
        QFETCH(QString, dest);
        QFETCH(int, answer);
        QFETCH(QString, message);
        QFETCH(bool, moves);
        QFETCH(bool, destExistsAfter);
        CWizardFixture f;
        f.MakeFolder(QStringLiteral("photos"));
        f.MakeFolder(QStringLiteral("out"));
        // This file is the source in the row about a file: the name exists, and that is enough for
        // the page to move on.
        CWizardFixture::MakeImage(f.Work(QStringLiteral("photo.jpg")), 4, 4);
        StartOnFolders(f);
        CAlbumateAddresses& page = f.Sheet().m_pageAddresses;
        CWizardFixture::Retype(page.m_editSource, f.Work(source));
        CWizardFixture::Retype(page.m_editDest, f.Work(dest));
        // Queued before Next, since the question is asked during that call.
        if (answer)
            f.m_queueAnswers.push_back(QMessageBox::StandardButton(answer));
        f.Next();
        // An empty expected text stands for no message at all, so rows that pass quietly are
        // checked here too.
        QCOMPARE(f.LastMessage(), message);
        if (!message.isEmpty())
            QCOMPARE(f.m_arrMessages.back().m_strCaption, QStringLiteral("Warning"));
        QCOMPARE(f.ActivePage(), moves ? int(kPageTitles) : int(kPageFolders));
        QCOMPARE(QFileInfo::exists(f.Work(dest)), destExistsAfter);
        // The rest looks at what a successful Next has stored, which a refused one need not have
        // done.
        if (!moves)
            return;
        // Only the settings lose a trailing separator; the fields and the profile keep it.
        QVERIFY(!FromSetting(f.App().m_strSourceFolder).endsWith(QLatin1Char('/')));
        QVERIFY(!FromSetting(f.App().m_strDestFolder).endsWith(QLatin1Char('/')));
        // With "photos/" typed, the setting ends in "photos" while the profile entry and the field
        // still end in "photos/".
        QCOMPARE(f.App().GetProfileString("Addresses", "SrcFolder"), f.Work(source));
        QCOMPARE(f.App().GetProfileString("Addresses", "DstFolder"), f.Work(dest));
        QCOMPARE(page.m_editSource->text(), f.Work(source));
    }

    // Back skips the folder checks of Next: the path does not exist, yet no message appears and
    // the entry is stored. After Restart the fields, the check box and the read-only state all
    // have to match what was left behind.
    void BackStoresWithoutChecksAndASecondRunGetsThemBack() {
        CWizardFixture f;
        StartOnFolders(f);
        CAlbumateAddresses& page = f.Sheet().m_pageAddresses;
        CWizardFixture::Retype(page.m_editSource, QStringLiteral("/no/such/source/"));
        CWizardFixture::Click(page.m_checkUseSource);
        f.Back();
        QCOMPARE(f.ActivePage(), int(kPageStyle));
        QVERIFY(f.m_arrMessages.empty());
        f.Restart();
        f.ShowPage(kPageFolders);
        // The page is taken from the sheet again after Restart; the earlier reference is not used
        // any further.
        CAlbumateAddresses& again = f.Sheet().m_pageAddresses;
        QCOMPARE(again.m_editSource->text(), QStringLiteral("/no/such/source/"));
        QCOMPARE(again.m_editDest->text(), QStringLiteral("/no/such/source/"));
        QVERIFY(again.m_checkUseSource->isChecked());
        QVERIFY(again.m_editDest->isReadOnly());
        // The separator is still there because removing it belongs to Next, which has not been
        // pressed in this test.
        QCOMPARE(FromSetting(f.App().m_strSourceFolder), QStringLiteral("/no/such/source/"));
        QVERIFY(f.NextEnabled());
    }

    // The albums box starts off, sets the run's settings as it is clicked and is remembered.
    void AlbumsBoxIsRememberedAndSetsTheRun() {
        CWizardFixture f;
        StartOnFolders(f);
        CAlbumateAddresses& page = f.Sheet().m_pageAddresses;
        QVERIFY(!page.m_checkAlbums->isChecked());
        QVERIFY(!f.App().m_bAlbums);
        CWizardFixture::Click(page.m_checkAlbums);
        QVERIFY(f.App().m_bAlbums);
        // Leaving the page by Back is what stores the box, so that Restart can find it.
        f.Back();
        f.Restart();
        f.ShowPage(kPageFolders);
        QVERIFY(f.Sheet().m_pageAddresses.m_checkAlbums->isChecked());
        // The setting is already on once the page is shown, with no click after Restart.
        QVERIFY(f.App().m_bAlbums);
        CWizardFixture::Click(f.Sheet().m_pageAddresses.m_checkAlbums);
        QVERIFY(!f.App().m_bAlbums);
    }

    void CancelStoresNothing() {
        CWizardFixture f;
        StartOnFolders(f);
        CWizardFixture::Retype(f.Sheet().m_pageAddresses.m_editSource,
                               QStringLiteral("/typed/then/cancelled"));
        QTest::mouseClick(f.Sheet().CancelButton(), Qt::LeftButton);
        QVERIFY(!f.Sheet().isVisible());
        f.Restart();
        // The default "missing" comes back only if there is no entry, which tells an absent entry
        // from a stored empty one.
        QCOMPARE(f.App().GetProfileString("Addresses", "SrcFolder", "missing"),
                 QStringLiteral("missing"));
    }

    void BrowseFillsTheFieldAndCancelChangesNothing() {
        CWizardFixture f;
        StartOnFolders(f);
        CAlbumateAddresses& page = f.Sheet().m_pageAddresses;
        // The queue supplies the folder that the browse button receives, so it has to be filled
        // before the click. "chosen" is not created on disk: browsing fills the field and the
        // setting, and existence is a matter for Next.
        f.m_queueFolders.push_back(f.Work(QStringLiteral("chosen")));
        QTest::mouseClick(page.m_btnBrowseSource, Qt::LeftButton);
        QCOMPARE(page.m_editSource->text(), f.Work(QStringLiteral("chosen")));
        QCOMPARE(FromSetting(f.App().m_strSourceFolder), f.Work(QStringLiteral("chosen")));
        // A null string plays the part of a cancelled choice; the field must keep the folder
        // chosen before.
        f.m_queueFolders.push_back(QString());
        QTest::mouseClick(page.m_btnBrowseSource, Qt::LeftButton);
        QCOMPARE(page.m_editSource->text(), f.Work(QStringLiteral("chosen")));
        f.m_queueFolders.push_back(f.Work(QStringLiteral("target")));
        QTest::mouseClick(page.m_btnBrowseDest, Qt::LeftButton);
        QCOMPARE(page.m_editDest->text(), f.Work(QStringLiteral("target")));
        QCOMPARE(FromSetting(f.App().m_strDestFolder), f.Work(QStringLiteral("target")));
        // Pending events are handled first, so that the state of Next reflects both new paths.
        f.Settle();
        QVERIFY(f.NextEnabled());
    }
};

GALVISTA_WIZARD_TEST(CFoldersPageTest);
#include "folders_page_test.moc"
