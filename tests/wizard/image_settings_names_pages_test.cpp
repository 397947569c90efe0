// SPDX-License-Identifier: GPL-3.0-or-later
// The image settings page (format and quality rules, fields disabled when publishing into the
// source, validation) and the names page (cleaning, its messages, the output folders).
#include "wizard_fixture.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {} // namespace

// Two neighbouring pages are tested together, as leaving one by Next or Back enters the other. The
// tests write the folders straight into App() and open the page with ShowPage, without filling in
// the folders page. The pages read those settings on entering, so they have to be set before
// ShowPage.
class CImageSettingsNamesTest : public QObject {
    Q_OBJECT

  private slots:
    void FormatSetsTheQuality_data() {
        QTest::addColumn<QString>("clicks"); // g: GIF, j: JPG
        QTest::addColumn<QString>("typedQuality");
        QTest::addColumn<int>("quality");
        QTest::addColumn<bool>("qualityEnabled");
        // The quality 42 comes from the test body, which types it in every row before the clicks;
        // with no click it reaches the settings unchanged.
        QTest::newRow("typed value kept") << ""
                                          << "" << 42 << true;
        QTest::newRow("GIF forces 0") << "g"
                                      << "" << 0 << false;
        // The quality goes from 42 to 0 with the GIF click and to 75 with the JPG click, so the
        // typed 42 is lost.
        QTest::newRow("back to JPG gives 75, not what was typed") << "gj"
                                                                  << "" << 75 << true;
        // A click on JPG sets 75 even when JPG was not left in between, so 42 is lost here as
        // well.
        QTest::newRow("JPG clicked again gives 75") << "j"
                                                    << "" << 75 << true;
        // Typing 0 does not act like a click on GIF: the quality field stays enabled and the 0 is
        // stored.
        QTest::newRow("JPG with 0 typed: written as GIF") << ""
                                                          << "0" << 0 << true;
    }
    void FormatSetsTheQuality() {
        QFETCH(QString, clicks);
        QFETCH(QString, typedQuality);
        QFETCH(int, quality);
        QFETCH(bool, qualityEnabled);
        CWizardFixture f;
        f.Start();
        f.App().m_strSourceFolder = "/photos";
        // The two folders must differ, since equal ones would disable the format buttons this test
        // clicks.
        f.App().m_strDestFolder = "/gallery";
        f.ShowPage(kPageImageSettings);
        CAlbumateImageSettings& page = f.Sheet().m_pageImageSettings;
        // 42 is neither of the values the buttons set, 0 and 75, so a value that was replaced can
        // be told from one that was kept.
        CWizardFixture::Retype(page.m_editQuality, QStringLiteral("42"));
        // The letters are carried out from left to right, so "gj" means GIF first and then JPG.
        for (QChar c : clicks)
            CWizardFixture::Click(c == 'g' ? page.m_radioGif : page.m_radioJpg);
        // Typed after the clicks, so that it has the last word on the quality.
        if (!typedQuality.isEmpty())
            CWizardFixture::Retype(page.m_editQuality, typedQuality);
        QCOMPARE(page.m_editQuality->isEnabled(), qualityEnabled);
        f.Next();
        QCOMPARE(f.ActivePage(), int(kPageNames));
        // Next is what puts the quality into the settings, so it is read after the page has
        // changed. The thumbnail width was not touched and shows its default of 100.
        QCOMPARE(f.App().m_nJpegQuality, quality);
        QCOMPARE(f.App().m_nThumbMaxWidth, 100);
    }

    void PublishingIntoTheSourceDisablesButStillStores() {
        CWizardFixture f;
        f.Start();
        // Equal source and destination folders are what the page takes as publishing into the
        // source.
        f.App().m_strSourceFolder = f.App().m_strDestFolder = "/photos";
        f.ShowPage(kPageImageSettings);
        CAlbumateImageSettings& page = f.Sheet().m_pageImageSettings;
        for (QWidget* w :
             {static_cast<QWidget*>(page.m_radioGif), static_cast<QWidget*>(page.m_radioJpg),
              static_cast<QWidget*>(page.m_editFullWidth),
              static_cast<QWidget*>(page.m_editFullHeight)})
            QVERIFY(!w->isEnabled());
        // setText is used because a disabled field does not accept typed keys. Next must still
        // store the values, disabled or not.
        page.m_editFullWidth->setText(QStringLiteral("640"));
        page.m_editFullHeight->setText(QStringLiteral("480"));
        f.Next();
        QCOMPARE(f.App().m_nImageMaxWidth, 640);
        QCOMPARE(f.App().m_nImageMaxHeight, 480);
        QCOMPARE(f.App().m_nJpegQuality, 75);
        // Changed while the names page is showing, so that Back enters the image settings with two
        // different folders and the fields have to be enabled anew.
        f.App().m_strDestFolder = "/elsewhere";
        f.Back();
        QVERIFY(page.m_editFullWidth->isEnabled());
        QCOMPARE(f.App().m_nImageMaxWidth, 0); // reset on entering, set again on Next
    }

    void BadNumbersKeepThePage_data() {
        QTest::addColumn<int>("field"); // 0 thumbnail width, 1 quality
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        // The whole text has to be a number; the digits in front of the letter are not taken as
        // 12.
        QTest::newRow("letters") << 0 << "12a"
                                 << "Please enter a positive integer.";
        QTest::newRow("negative") << 0 << "-5"
                                  << "Please enter a positive integer.";
        QTest::newRow("empty") << 0 << ""
                               << "Please enter a positive integer.";
        // 101 is the first value beyond the range, which includes 100 itself.
        QTest::newRow("quality above 100") << 1 << "101"
                                           << "Please enter an integer between 0 and 100.";
    }
    void BadNumbersKeepThePage() {
        QFETCH(int, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        CWizardFixture f;
        f.Start();
        f.ShowPage(kPageImageSettings);
        CAlbumateImageSettings& page = f.Sheet().m_pageImageSettings;
        // Both fields go through the same steps, so one pointer stands for whichever the row is
        // about.
        QLineEdit* edit = field == 0 ? page.m_editThumbWidth : page.m_editQuality;
        CWizardFixture::Retype(edit, text);
        f.Next();
        QCOMPARE(f.ActivePage(), int(kPageImageSettings));
        QCOMPARE(f.LastMessage(), message);
        // Back validates too, so the bad number still in the field keeps the user on the page.
        f.Back();
        QCOMPARE(f.ActivePage(), int(kPageImageSettings)); // whichever way
    }

    void LaunchStartsTheCleaner() {
        CWizardFixture f;
        f.Start();
        f.ShowPage(kPageImageSettings);
        QTest::mouseClick(f.Sheet().m_pageImageSettings.m_btnLaunch, Qt::LeftButton);
        // A click must make exactly one request. The target is the program's full path inside the
        // program folder, not a bare name.
        QCOMPARE(f.m_arrShell.size(), size_t(1));
        QCOMPARE(f.m_arrShell[0].m_eKind, CShellRequest::Start);
        QCOMPARE(f.m_arrShell[0].m_strTarget, f.ProgramFolder() + QStringLiteral("/gapmender"));
    }

    void NamesAreCleaned_data() {
        QTest::addColumn<QString>("mainPage");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("cleanMain");
        QTest::addColumn<QString>("cleanPrefix");
        QTest::addColumn<QString>("message");
        const QString cleaned =
            "A file name cannot contain any of the following characters \\/:?\"<> or name of the "
            "main page can not be empty. This trouble has fixed. Press \"Next\" button again.";
        const QString empty = "The folder's prefix can not be empty";
        // An empty message means that the names pass at the first Next. Lower-casing does happen,
        // but it does not count as a correction the user has to confirm.
        QTest::newRow("lower-casing alone is no change") << "Index.HTM"
                                                         << "sources"
                                                         << "index.htm"
                                                         << "sources"
                                                         << "";
        // Without ".htm" in the name, ".html" is added; as the name has changed, the user is told
        // and must press Next again.
        QTest::newRow("extension added") << "index"
                                         << "sources"
                                         << "index.html"
                                         << "sources" << cleaned;
        // ".htmx" contains ".htm", so no extension is added and there is no message.
        QTest::newRow(".htm anywhere is enough") << "gallery.htmx"
                                                 << "sources"
                                                 << "gallery.htmx"
                                                 << "sources"
                                                 << "";
        // The separator is dropped and the parts are joined, so "sub\index.htm" becomes
        // "subindex.htm" and not a file in a folder.
        QTest::newRow("separator removed") << "sub\\index.htm"
                                           << "sources"
                                           << "subindex.htm"
                                           << "sources" << cleaned;
        QTest::newRow("all nine characters") << "a\\/:*?\"<>|b.htm"
                                             << "sources"
                                             << "ab.htm"
                                             << "sources" << cleaned;
        // An empty main page falls back to default.htm and reports it with the same message as a
        // cleaned name.
        QTest::newRow("empty main page") << ""
                                         << "sources"
                                         << "default.htm"
                                         << "sources" << cleaned;
        // Two steps: typing turns "My Pics" into "my pics", then Next removes the blank and leaves
        // "mypics".
        QTest::newRow("blank in the prefix") << "default.htm"
                                             << "My Pics"
                                             << "default.htm"
                                             << "mypics" << cleaned;
        // Cleaning "***" leaves nothing, so the prefix falls back to "sources" and the message is
        // the one about an empty prefix.
        QTest::newRow("prefix of removed characters only") << "default.htm"
                                                           << "***"
                                                           << "default.htm"
                                                           << "sources" << empty;
    }
    void NamesAreCleaned() {
        QFETCH(QString, mainPage);
        QFETCH(QString, prefix);
        QFETCH(QString, cleanMain);
        QFETCH(QString, cleanPrefix);
        QFETCH(QString, message);
        CWizardFixture f;
        f.Start();
        // The destination must be a real folder, because leaving the page with valid names creates
        // the pages folder inside it.
        f.App().m_strDestFolder = ToSetting(f.MakeFolder(QStringLiteral("out")));
        f.ShowPage(kPageNames);
        CAlbumateNames& page = f.Sheet().m_pageNames;
        QCOMPARE(page.m_editMainPage->text(), QStringLiteral("default.htm"));
        QCOMPARE(page.m_editPrefix->text(), QStringLiteral("sources"));
        QVERIFY(f.NextEnabled() && f.BackEnabled());
        CWizardFixture::Retype(page.m_editMainPage, mainPage);
        CWizardFixture::Retype(page.m_editPrefix, prefix);
        QCOMPARE(page.m_editPrefix->text(), prefix.toLower()); // lower-cased while typing
        f.Next();
        QCOMPARE(f.LastMessage(), message);
        // The fields themselves show the cleaned names, so the user sees what the second Next will
        // accept.
        QCOMPARE(page.m_editMainPage->text(), cleanMain);
        QCOMPARE(page.m_editPrefix->text(), cleanPrefix);
        // A correction keeps the page open once. The fields now hold clean names, so the same
        // button gets through at the second press.
        if (!message.isEmpty()) {
            QCOMPARE(f.ActivePage(), int(kPageNames));
            f.Next(); // the cleaned names pass
        }
        QCOMPARE(f.ActivePage(), int(kPageCaptions));
        QCOMPARE(f.App().GetProfileString("Names", "MainPageName"), cleanMain);
        // The pages folder exists as soon as the names page is left, before anything has been
        // published.
        QVERIFY(QFileInfo(f.Work("out/" + cleanPrefix)).isDir());
    }

    void BackCleansWithItsOwnMessage() {
        CWizardFixture f;
        f.Start();
        f.App().m_strDestFolder = ToSetting(f.MakeFolder(QStringLiteral("out")));
        f.ShowPage(kPageNames);
        CWizardFixture::Retype(f.Sheet().m_pageNames.m_editMainPage, QStringLiteral("index"));
        f.Back();
        // Only the ending is compared; it names the button that was pressed, unlike the text shown
        // for Next.
        QVERIFY(f.LastMessage().endsWith(QStringLiteral("Press \"Back\" button again.")));
        QCOMPARE(f.ActivePage(), int(kPageNames));
        // The first press turned "index" into "index.html", so there is nothing left to correct
        // and Back goes through.
        f.Back();
        QCOMPARE(f.ActivePage(), int(kPageImageSettings));
    }

    void EveryPassPreparesNewNumberedOutput() {
        CWizardFixture f;
        f.Start();
        f.App().m_strDestFolder = ToSetting(f.MakeFolder(QStringLiteral("out")));
        f.ShowPage(kPageNames);
        f.Next();
        QCOMPARE(f.App().m_strFolderPrefix, std::string("sources"));
        f.Back();
        // The first Next already created "sources", so this one finds the name taken and moves to
        // "sources[1]". The main page keeps its plain name: the two are numbered separately.
        f.Next();
        QCOMPARE(f.App().m_strFolderPrefix, std::string("sources[1]"));
        QCOMPARE(f.App().m_strMainPageName, std::string("default.htm"));
        QVERIFY(QFileInfo(f.Work("out/sources[1]")).isDir());
        // Entering the page again shows the plain names from the profile.
        f.Back();
        QCOMPARE(f.Sheet().m_pageNames.m_editPrefix->text(), QStringLiteral("sources"));
    }

    void UpdateBoxTakesTheLatestPublicationAndIsRemembered() {
        CWizardFixture f;
        f.Start();
        const QString dest = f.MakeFolder(QStringLiteral("out"));
        f.App().m_strDestFolder = ToSetting(dest);
        // Two publications are imitated by hand: both folders exist, and the main page links into
        // sources[1], which marks that one as the latest.
        f.MakeFolder(QStringLiteral("out/sources"));
        f.MakeFolder(QStringLiteral("out/sources[1]"));
        // The main page of the latest publication is the one that links into its pages folder.
        QFile page(dest + QStringLiteral("/default.htm"));
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write("<a href=\"sources[1]/indexpage1.htm\">Gallery</a>");
        page.close();
        f.ShowPage(kPageNames);
        QCheckBox* box = f.Sheet().m_pageNames.m_checkUpdateLatest;
        QVERIFY(!box->isChecked());
        CWizardFixture::Click(box);
        f.Next();
        QCOMPARE(f.ActivePage(), int(kPageCaptions));
        QVERIFY(f.App().m_bUpdateLatest);
        // With the box checked the existing names are taken over, so the prefix is the linked
        // folder and no sources[2] may appear.
        QCOMPARE(f.App().m_strFolderPrefix, std::string("sources[1]"));
        QCOMPARE(f.App().m_strMainPageName, std::string("default.htm"));
        QVERIFY(!QFileInfo(f.Work(QStringLiteral("out/sources[2]"))).exists());

        // Remembered by the profile; unchecked, the next pass makes a new publication.
        f.Restart();
        // The test sets the destination directly and not through the folders page, so it sets it
        // again after Restart.
        f.App().m_strDestFolder = ToSetting(dest);
        f.ShowPage(kPageNames);
        box = f.Sheet().m_pageNames.m_checkUpdateLatest;
        QVERIFY(box->isChecked());
        // This click clears the box. Both "sources" and "sources[1]" exist, so the next free name
        // is "sources[2]".
        CWizardFixture::Click(box);
        f.Next();
        QVERIFY(!f.App().m_bUpdateLatest);
        QCOMPARE(f.App().m_strFolderPrefix, std::string("sources[2]"));
        // The default of -1 tells a missing entry from a stored 0, so this proves that the cleared
        // box was written.
        QCOMPARE(f.App().GetProfileInt(QStringLiteral("Names"), QStringLiteral("UpdateLatest"), -1),
                 0);
    }
};

GALVISTA_WIZARD_TEST(CImageSettingsNamesTest);
#include "image_settings_names_pages_test.moc"
