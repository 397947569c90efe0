// SPDX-License-Identifier: GPL-3.0-or-later
// A user's whole way through the wizard with the shipped Classic style: every page filled in,
// two pictures captioned, one moved, one removed; the gallery is checked link by link; then
// Finish, a second pass with one change, and the new main page is the one opened.
#include "captions_helpers.h"
#include "tests/cli/link_checker.h"
#include "tests/support/widget_checks.h"
#include "wizard_fixture.h"

#include "gui/controls/bitmap_button.h"
#include "gui/sheet/limited_text_edit.h"

#include <QCheckBox>
#include <QDirIterator>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

// A file that cannot be opened yields an empty array, so a contains() check on it fails.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// The picture sources of the image pages, in page order.
QStringList PicturesInPageOrder(const QString& pagesFolder) {
    QStringList pictures;
    // Pages are numbered from 1 and the walk ends at the first missing number, so pages behind a
    // gap would not be seen.
    for (int n = 1; QFileInfo::exists(pagesFolder + QStringLiteral("/imagepage%1.htm").arg(n));
         ++n) {
        const QByteArray page = ReadAll(pagesFolder + QStringLiteral("/imagepage%1.htm").arg(n));
        // The opening quote and the extension are part of the match, so src="thn_bridge.jpg" does
        // not count as bridge. A page that shows none of the three adds nothing to the list.
        for (const char* name : {"apple", "bridge", "cloud"})
            if (page.contains(QByteArray("src=\"") + name + ".jpg\""))
                pictures << QString::fromLatin1(name);
    }
    return pictures;
}

// qWait runs the event loop, so the wizard can go on working between two looks at the active page.
// 1200 rounds of 50 ms allow about a minute; the final comparison makes a timeout come back as
// false.
bool WaitForPage(CWizardFixture& f, int page) {
    for (int i = 0; i < 1200 && f.ActivePage() != page; ++i)
        QTest::qWait(50);
    return f.ActivePage() == page;
}

} // namespace

// A single long scenario: the steps build on what earlier ones left in the wizard and on disk, so
// moving or dropping one means going through the checks after it.
class CEndToEndTest : public QObject {
    Q_OBJECT

  private slots:
    void WalkAllPagesTwice() {
        CWizardFixture f;
        QVERIFY(QDir().mkpath(f.ProgramFolder() + "/###Classic"));
        // The style files are in place before Start. The iterator is not told to descend, so files
        // in subfolders of the style would not be copied.
        QDirIterator style(QStringLiteral(GALVISTA_STYLES_DIR "/###Classic"), QDir::Files);
        while (style.hasNext()) {
            style.next();
            QFile::copy(style.filePath(), f.ProgramFolder() + "/###Classic/" + style.fileName());
        }
        const QString photos = f.MakeFolder(QStringLiteral("photos"));
        for (const char* name : {"apple", "bridge", "cloud"})
            CWizardFixture::MakeImage(photos + "/" + name + ".jpg", 640, 480,
                                      QColor(name[0] * 2 % 256, 120, 60));
        const QString dest = f.Work(QStringLiteral("web site"));
        f.Start();

        // Welcome, style.
        f.Next();
        QTreeWidget* styles = f.Sheet().m_pageSecond.m_listStyles;
        // The rectangle of a tree row is in viewport coordinates, so the click has to go to the
        // viewport and not to the tree widget itself.
        QTest::mouseClick(styles->viewport(), Qt::LeftButton, {},
                          styles->visualItemRect(styles->topLevelItem(0)).center());
        f.Settle();
        f.Next();
        // Folders: the destination does not exist yet and is created on request.
        QCOMPARE(f.ActivePage(), int(kPageFolders));
        CWizardFixture::Retype(f.Sheet().m_pageAddresses.m_editSource, photos);
        CWizardFixture::Retype(f.Sheet().m_pageAddresses.m_editDest, dest);
        // The answer has to be queued before Next, because the question about the missing folder
        // comes up while Next is being handled.
        f.m_queueAnswers.push_back(QMessageBox::Yes);
        f.Next();
        QVERIFY(QFileInfo(dest).isDir());
        // Titles, colours, image settings, names.
        CWizardFixture::Retype(f.Sheet().m_pageTitles.m_editTitle,
                               QStringLiteral("Summer holiday"));
        f.Next();
        f.m_queueColors.push_back(QColor(250, 240, 230));
        QTest::mouseClick(f.Sheet().m_pageColors.m_btnBkgndColor, Qt::LeftButton);
        f.Next();
        // The pictures are 640 pixels wide, so the width of 120 measured on thn_bridge.jpg further
        // down can only come from this field.
        CWizardFixture::Retype(f.Sheet().m_pageImageSettings.m_editThumbWidth,
                               QStringLiteral("120"));
        f.Next();
        QCOMPARE(f.ActivePage(), int(kPageNames));
        f.Next();

        // Captions: two typed, "apple" moved below "bridge", "cloud" removed.
        QCOMPARE(f.ActivePage(), int(kPageCaptions));
        CCaptionsSandbox captions(f);
        CAlbumateImageSentence& page = captions.Page();
        QCOMPARE(captions.Column(1), (QStringList{"apple.jpg", "bridge.jpg", "cloud.jpg"}));
        // Rows count from 0, so this is bridge.jpg. The quotes typed into its caption must come
        // out as &quot; in the page.
        captions.ClickRow(1);
        CWizardFixture::Retype(page.m_editCaption, QStringLiteral("Bridge at \"dawn\""));
        CWizardFixture::Retype(page.m_editTooltip, QStringLiteral("The old bridge"));
        captions.ClickRow(0);
        CWizardFixture::Retype(page.m_editCaption, QStringLiteral("An apple a day"));
        QTest::mouseClick(page.m_btnMoveDown, Qt::LeftButton);
        // Moving apple down swapped rows 0 and 1 only, giving bridge, apple, cloud, so cloud.jpg
        // is still in row 2.
        captions.ClickRow(2);
        QTest::mouseClick(page.m_btnRemove, Qt::LeftButton);
        f.Settle();
        QCOMPARE(captions.Column(1), (QStringList{"bridge.jpg", "apple.jpg"}));
        f.Next();

        // Ready, progress, finish.
        QCOMPARE(f.ActivePage(), int(kPageReady));
        // This Next starts the publishing. The wizard goes from the progress page to the finish
        // page by itself, which is why the test waits here and does not click again.
        f.Next();
        QVERIFY(WaitForPage(f, kPageFinish));
        f.Settle();
        // The last page with the keyboard: Finish is the default, Tab reads the page in order.
        QVERIFY(f.Sheet().FinishButton()->isVisible() && f.Sheet().FinishButton()->isDefault());
        // The three helpers return a description of what they find, and an empty text means
        // nothing was found; the text doubles as the failure message.
        const QString order = TabOrderFaults(TabCycle(&f.Sheet()));
        QVERIFY2(order.isEmpty(), qPrintable(order));
        const QString mnemonics = MnemonicFaults(&f.Sheet());
        QVERIFY2(mnemonics.isEmpty(), qPrintable(mnemonics));
        const QString unnamed = AccessibleNameFaults(&f.Sheet());
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed));

        const QString pages = dest + QStringLiteral("/sources");
        const CLinkReport links = CheckLinks(dest.toStdString(), {});
        // front() must not be called on an empty vector, and the message may be evaluated even
        // when the check passes, hence the choice.
        QVERIFY2(links.m_arrBroken.empty(),
                 links.m_arrBroken.empty() ? "" : links.m_arrBroken.front().c_str());
        // The pages follow the list as rearranged, so imagepage1 belongs to bridge and imagepage2
        // to apple; the caption checks below rely on that.
        QCOMPARE(PicturesInPageOrder(pages), (QStringList{"bridge", "apple"}));
        QVERIFY(!QFileInfo::exists(pages + "/cloud.jpg"));
        QVERIFY(ReadAll(pages + "/imagepage1.htm").contains("Bridge at &quot;dawn&quot;"));
        QVERIFY(ReadAll(pages + "/imagepage2.htm").contains("An apple a day"));
        QVERIFY(ReadAll(pages + "/indexpage1.htm").contains("The old bridge"));
        QVERIFY(ReadAll(dest + "/default.htm").contains("Summer holiday"));
        QCOMPARE(QImage(pages + "/thn_bridge.jpg").width(), 120);

        // Emptied so that the single request counted below is the one made by Finish, which also
        // takes the wizard back to the style page.
        f.m_arrShell.clear();
        f.Finish();
        QCOMPARE(f.ActivePage(), int(kPageStyle));
        QCOMPARE(f.m_arrShell.size(), size_t(1));
        QCOMPARE(f.m_arrShell[0].m_strTarget, dest + QStringLiteral("/default.htm"));

        // A second pass: every value is still there; one change, the title.
        f.Next();
        QCOMPARE(f.Sheet().m_pageAddresses.m_editDest->text(), dest);
        f.Next();
        QCOMPARE(f.Sheet().m_pageTitles.m_editTitle->text(), QStringLiteral("Summer holiday"));
        CWizardFixture::Retype(f.Sheet().m_pageTitles.m_editTitle,
                               QStringLiteral("Summer holiday, again"));
        // The destination exists by now, so no answer is queued for the folders page. The last
        // Next, from the ready page, lands on the progress page.
        for (int page : {kPageColors, kPageImageSettings, kPageNames, kPageCaptions, kPageReady,
                         kPageProgress}) {
            f.Next();
            QCOMPARE(f.ActivePage(), page);
        }
        QVERIFY(WaitForPage(f, kPageFinish));
        f.Settle();
        QCOMPARE(captions.Column(1), (QStringList{"bridge.jpg", "apple.jpg"}));
        // The first publication is still there, so the second one goes into sources[1] and
        // default[1].htm beside it.
        QCOMPARE(PicturesInPageOrder(dest + "/sources[1]"), (QStringList{"bridge", "apple"}));
        QVERIFY(ReadAll(dest + "/default[1].htm").contains("Summer holiday, again"));
        // The "<" matters: "Summer holiday, again" also begins with the old title, and the tag
        // right behind the title tells the two apart.
        QVERIFY(ReadAll(dest + "/default.htm").contains("Summer holiday<")); // untouched
        f.m_arrShell.clear();
        f.Finish();
        QCOMPARE(f.m_arrShell.size(), size_t(1));
        QCOMPARE(f.m_arrShell[0].m_strTarget, dest + QStringLiteral("/default[1].htm"));
    }
};

GALVISTA_WIZARD_TEST(CEndToEndTest);
#include "end_to_end_test.moc"
