// SPDX-License-Identifier: GPL-3.0-or-later
// The progress page's run: it ends on the finish page, also without pictures; Cancel during
// a run stops it, waits for it, and leaves the destination as it was.
#include "wizard_fixture.h"

#include "tests/engine/exif_fixture.h"

#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextDocument>
#include <QUrl>
#include <map>

namespace {

// Every file below the folder with a hash of its bytes.
std::map<QString, QByteArray> Snapshot(const QString& folder) {
    // The result maps each relative path to a hash, so two snapshots compare equal only when the
    // same paths hold the same values.
    std::map<QString, QByteArray> files;
    // Hidden and System make dotted and special entries count too, and Dirs lists folders
    // themselves, so even an empty folder left behind by a stopped run shows up as a difference.
    QDirIterator it(folder,
                    QDir::Files | QDir::Hidden | QDir::System | QDir::Dirs | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        // A folder has no bytes to hash, so a fixed word stands for it and its path still takes
        // part in the comparison.
        QByteArray hash = "folder";
        if (it.fileInfo().isFile() && file.open(QIODevice::ReadOnly))
            hash = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
        // Keys are relative to the folder: `out/sources/thn_a.jpg` is stored as
        // `sources/thn_a.jpg` in a snapshot of `out`.
        files[QDir(folder).relativeFilePath(path)] = hash;
    }
    return files;
}

// A photo-like picture: gradients compress slowly enough to keep a run busy.
void MakePhoto(const QString& path, int width, int height, int seed) {
    // Format_RGB32 stores one 32-bit QRgb per pixel, which is what lets the loop write each scan
    // line through a QRgb pointer.
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        // The mask with 255 wraps each channel into its range. For x = 10, y = 20, seed = 1: red
        // is 70 + 31 = 101, green is 60 + 10 = 70, blue is 10 ^ 20 ^ 1 = 31. Another seed shifts
        // red and blue, so numbered photos differ from one another.
        for (int x = 0; x < width; ++x)
            row[x] = qRgb((x * 7 + seed * 31) & 255, (y * 3 + x) & 255, (x ^ y ^ seed) & 255);
    }
    image.save(path, "JPEG", 90);
}

// Settings of a publication into `dest`, prepared as the names page leaves them.
void Prepare(CWizardFixture& f, const QString& source, const QString& dest) {
    // Writes the settings straight into the application object instead of typing them into the
    // pages. It goes through f.Sheet(), so callers run f.Start() first.
    CAlbumateApp& app = f.App();
    app.m_strStyleFolder = ToSetting(f.MakeStyle(QStringLiteral("###Plain")));
    // WriteOnly replaces whatever index.htm the style had with this one-line template. A test that
    // needs another template must write it after Prepare, as ChosenOrderIsTheOrderPublished does.
    QFile page(FromSetting(app.m_strStyleFolder) + QStringLiteral("/index.htm"));
    page.open(QIODevice::WriteOnly);
    page.write("<!-- <MAIN-INDEX-PAGE> <MAIN> --><html><body>TITLE</body></html>");
    page.close();
    app.m_strSourceFolder = ToSetting(source);
    app.m_strDestFolder = ToSetting(dest);
    // These two names decide the paths the tests look for: `out/default.htm` for the main page and
    // `out/sources/` for what goes with it.
    app.m_strMainPageName = "default.htm";
    app.m_strFolderPrefix = "sources";
    // Both calls come last because the style, the folders and the names above must be set by the
    // time the sheet prepares the output and scans the source.
    f.Sheet().PrepareOutputFolders();
    f.Sheet().ScanSourceFolder();
}

// Waits up to 1200 times 50 ms, about a minute. qWait keeps the event loop going, so the wizard
// can change pages meanwhile. The final comparison, not the loop counter, gives the answer, so a
// page reached during the last wait still counts.
bool WaitForPage(CWizardFixture& f, int page) {
    for (int i = 0; i < 1200 && f.ActivePage() != page; ++i)
        QTest::qWait(50);
    return f.ActivePage() == page;
}

} // namespace

// Each test has a fixture of its own and follows one path: Start, Prepare, jump to the ready page,
// Next to begin the run, then wait for the finish page. The jump skips the pages between, so what
// they would have set has to come from Prepare or from the test.
class CPublicationTest : public QObject {
    Q_OBJECT

  private slots:
    void RunWithoutPicturesEndsOnTheFinishPage() {
        CWizardFixture f;
        f.Start();
        Prepare(f, f.MakeFolder(QStringLiteral("empty")), f.MakeFolder(QStringLiteral("out")));
        f.ShowPage(kPageReady);
        QVERIFY(f.BackEnabled() && f.NextEnabled());
        f.Next();
        QVERIFY(WaitForPage(f, kPageFinish));
        f.Settle();
        QVERIFY(f.FinishShown());
        QVERIFY(!f.BackEnabled());
        // The progress page is a member of the sheet, so its status label can still be read after
        // the wizard has moved on to the finish page.
        QCOMPARE(f.Sheet().m_pageProgress.m_wndStatus->text(),
                 QStringLiteral("Publication complete"));
        // The main page is written even though the source folder held nothing to publish.
        QVERIFY(QFileInfo::exists(f.Work(QStringLiteral("out/default.htm"))));
    }

    // The finish page claims success only when nothing was left out, and counts what was.
    void FinishPageSaysWhatWasLeftOut_data() {
        QTest::addColumn<bool>("damaged");
        QTest::newRow("all published") << false;
        QTest::newRow("a damaged picture") << true;
    }
    void FinishPageSaysWhatWasLeftOut() {
        QFETCH(bool, damaged);
        CWizardFixture f;
        f.Start();
        const QString source = f.MakeFolder(QStringLiteral("src"));
        MakePhoto(source + QStringLiteral("/a.jpg"), 64, 48, 1);
        if (damaged) {
            QFile bad(source + QStringLiteral("/bad.jpg"));
            QVERIFY(bad.open(QIODevice::WriteOnly));
            // The file has a picture's extension and starts with the bytes of a JPEG, but no image
            // data follows, so it is met as a picture and then fails to load.
            bad.write("\xff\xd8\xff no picture");
        }
        Prepare(f, source, f.MakeFolder(QStringLiteral("out")));
        f.ShowPage(kPageReady);
        f.Next();
        QVERIFY(WaitForPage(f, kPageFinish));
        f.Settle();
        // The label is looked up by object name and must exist in both rows; only its visibility
        // tells a full run from one that left something out.
        auto* leftOut =
            f.Sheet().GetPage(kPageFinish)->findChild<QLabel*>(QStringLiteral("leftOut"));
        QVERIFY(leftOut);
        QCOMPARE(leftOut->isVisible(), damaged);
        if (damaged)
            QCOMPARE(leftOut->text(),
                     QStringLiteral("Left out of the gallery: 1 picture that could not be read."));
        bool claimsSuccess = false;
        // findChildren returns hidden labels as well, so after a damaged picture the claim must be
        // gone from the text of every label on the page; hiding it would not pass.
        for (const QLabel* label : f.Sheet().GetPage(kPageFinish)->findChildren<QLabel*>())
            claimsSuccess = claimsSuccess || label->text().contains(QStringLiteral("successfuly"));
        QCOMPARE(claimsSuccess, !damaged);
    }

    // The finish page names the main page just written, as a link that opens it.
    void FinishPageLinksTheMainPage_data() {
        QTest::addColumn<QString>("destName");
        QTest::newRow("plain") << QStringLiteral("out");
        // Each mark has a meaning somewhere on the way: `#` starts a fragment and `%` an escape in
        // a URL, and `&` starts an entity in HTML. A path put into the link without encoding would
        // come back changed.
        QTest::newRow("blanks and marks") << QStringLiteral("my gallery #1 & 100%");
    }
    void FinishPageLinksTheMainPage() {
        QFETCH(QString, destName);
        CWizardFixture f;
        f.Start();
        const QString dest = f.MakeFolder(destName);
        Prepare(f, f.MakeFolder(QStringLiteral("empty")), dest);
        f.ShowPage(kPageReady);
        f.Next();
        QVERIFY(WaitForPage(f, kPageFinish));
        f.Settle();
        const QString page = dest + QStringLiteral("/default.htm");
        QVERIFY(QFileInfo::exists(page));

        auto* label =
            f.Sheet().GetPage(kPageFinish)->findChild<QLabel*>(QStringLiteral("writtenTo"));
        QVERIFY(label && label->isVisible());
        // The label holds HTML, so a text document turns it into what the user reads, with
        // entities resolved. Zero-width spaces (0x200b) are invisible in the path and are taken
        // out before the comparison.
        QTextDocument shown;
        shown.setHtml(label->text());
        QCOMPARE(shown.toPlainText().remove(QChar(0x200b)),
                 QStringLiteral("The gallery was written to ") + page);
        const QRegularExpressionMatch href =
            QRegularExpression(QStringLiteral("href=\"([^\"]*)\"")).match(label->text());
        QVERIFY(href.hasMatch());
        // The captured attribute is still HTML-escaped, for example `&amp;` for `&`. The second
        // document undoes that, and only then is the text a URL that QUrl can parse.
        QTextDocument link;
        link.setHtml(href.captured(1));
        const QUrl url(link.toPlainText());
        QCOMPARE(url.scheme(), QStringLiteral("file"));
        QCOMPARE(url.toLocalFile(), page);

        // Emptied so that the count of one below belongs to this link alone.
        f.m_arrShell.clear();
        emit label->linkActivated(link.toPlainText()); // as a click on the link sends it
        QCOMPARE(f.m_arrShell.size(), size_t(1));
        QCOMPARE(f.m_arrShell[0].m_strTarget, page);
    }

    // With the folders page's albums box checked, a sub-folder becomes a gallery of its own.
    void CheckedAlbumsBoxPublishesSubFolders() {
        CWizardFixture f;
        f.Start();
        f.ShowPage(kPageFolders);
        // The box is clicked before Prepare, so the choice has been made by the time the source
        // folder is scanned.
        CWizardFixture::Click(f.Sheet().m_pageAddresses.m_checkAlbums);
        const QString source = f.MakeFolder(QStringLiteral("src"));
        QDir(source).mkpath(QStringLiteral("Trip"));
        MakePhoto(source + QStringLiteral("/Trip/a.jpg"), 40, 30, 1);
        Prepare(f, source, f.MakeFolder(QStringLiteral("out")));
        f.ShowPage(kPageReady);
        f.Next();
        QVERIFY(WaitForPage(f, kPageFinish));
        f.Settle();
        // The folder `Trip` comes out as `trip`, in lower case. Being a gallery of its own, it has
        // its own main page and its own `sources` folder, where the thumbnail lands.
        QVERIFY(QFileInfo::exists(f.Work(QStringLiteral("out/sources/trip/default.htm"))));
        QVERIFY(QFileInfo::exists(f.Work(QStringLiteral("out/sources/trip/sources/thn_a.jpg"))));
    }

    void ButtonsAreOffWhileTheRunWorks() {
        CWizardFixture f;
        f.Start();
        const QString source = f.MakeFolder(QStringLiteral("photos"));
        // Six photos of 1600 by 1200 keep the run going long enough for the checks that follow
        // Next.
        for (int i = 0; i < 6; ++i)
            MakePhoto(QStringLiteral("%1/p%2.jpg").arg(source).arg(i), 1600, 1200, i);
        Prepare(f, source, f.MakeFolder(QStringLiteral("out")));
        f.ShowPage(kPageReady);
        f.Next();
        // Checked without waiting for the run: once it ends the wizard leaves the progress page
        // and these states no longer hold.
        QCOMPARE(f.ActivePage(), int(kPageProgress));
        QVERIFY(!f.BackEnabled());
        QVERIFY(!f.NextEnabled());
        QVERIFY(f.Sheet().CancelButton()->isEnabled());
        QVERIFY(WaitForPage(f, kPageFinish));
        QCOMPARE(f.Sheet().m_pageProgress.m_wndProgress->value(), 100);
    }

    // The order chosen on the captions page is the order of the gallery's pages.
    void ChosenOrderIsTheOrderPublished() {
        CWizardFixture f;
        f.Start();
        const QString source = f.MakeFolder(QStringLiteral("photos"));
        // By name the order is a, b, c; by the dates given here it is b (2021), c (2022), a
        // (2024). The two orders differ, so the result shows which one was used.
        MakeJpegWithExif(ToSetting(source + "/a.jpg"), {"", "", "2024:05:01 12:00:00"});
        MakeJpegWithExif(ToSetting(source + "/b.jpg"), {"", "", "2021:05:01 12:00:00"});
        MakeJpegWithExif(ToSetting(source + "/c.jpg"), {"", "", "2022:05:01 12:00:00"});
        const QString dest = f.MakeFolder(QStringLiteral("out"));
        Prepare(f, source, dest);
        // Rewritten after Prepare, which puts its own template there. With PICTURE as the only
        // text of the page template, each written image page consists of nothing but a file name.
        QFile page(FromSetting(f.App().m_strStyleFolder) + QStringLiteral("/index.htm"));
        QVERIFY(page.open(QIODevice::WriteOnly | QIODevice::Truncate));
        page.write("<MAIN-INDEX-PAGE><PAGE>PICTURE");
        page.close();
        f.ShowPage(kPageCaptions);
        QComboBox* order = f.Sheet().m_pageImageSentence.m_comboOrder;
        order->setFocus();
        // One press of Down moves the box on by one entry, and the expected result shows that this
        // entry sorts by date taken.
        QTest::keyClick(order, Qt::Key_Down);
        f.Next();
        QCOMPARE(f.ActivePage(), int(kPageReady));
        f.Next();
        QVERIFY(WaitForPage(f, kPageFinish));
        QStringList published;
        // Image pages are numbered from 1 in gallery order, so imagepage1.htm must name the
        // earliest photo, b.jpg.
        for (int n = 1; n <= 3; ++n) {
            QFile written(dest + QStringLiteral("/sources/imagepage%1.htm").arg(n));
            QVERIFY(written.open(QIODevice::ReadOnly));
            published << QString::fromUtf8(written.readAll());
        }
        QCOMPARE(published, QStringList({"b.jpg", "c.jpg", "a.jpg"}));
    }

    void CancelStopsTheRunAndKeepsTheEarlierPublication() {
        CWizardFixture f;
        f.Start();
        const QString source = f.MakeFolder(QStringLiteral("photos"));
        // Sixteen pictures of six million pixels each leave time to cancel in mid-run. Numbers are
        // padded to two digits, p00 to p15, so that order by name equals order by number.
        for (int i = 0; i < 16; ++i)
            MakePhoto(QStringLiteral("%1/p%2.jpg").arg(source).arg(i, 2, 10, QLatin1Char('0')),
                      3000, 2000, i);
        const QString dest = f.MakeFolder(QStringLiteral("out"));
        Prepare(f, source, dest);
        f.ShowPage(kPageReady);
        f.Next();
        QVERIFY(WaitForPage(f, kPageFinish));
        // Taken after the first run has reached the finish page, so it records a complete
        // publication for the cancelled run to be measured against.
        const std::map<QString, QByteArray> before = Snapshot(dest);

        f.Restart();
        Prepare(f, source, dest);
        f.ShowPage(kPageReady);
        f.Next();
        // Waits until the second run is working on pictures; a Cancel sent earlier might stop it
        // before it had done anything that could disturb the destination.
        QTRY_VERIFY_WITH_TIMEOUT(f.Sheet().m_pageProgress.m_wndStatus->text().startsWith(
                                     QStringLiteral("Preparing image")),
                                 60000);
        QTest::mouseClick(f.Sheet().CancelButton(), Qt::LeftButton);
        // No events are processed between the click and these checks, so the Cancel handler itself
        // must have closed the sheet and waited for the run to end before it returned.
        QVERIFY(!f.Sheet().isVisible());
        QVERIFY(!f.Sheet().m_pageProgress.IsRunning());
        // A cancelled run must not move on to the finish page.
        QCOMPARE(f.ActivePage(), int(kPageProgress));
        // The wizard is stopped before the second snapshot, so the comparison also covers whatever
        // closing it does to the destination.
        f.Stop();
        QCOMPARE(Snapshot(dest), before);
    }
};

GALVISTA_WIZARD_TEST(CPublicationTest);
#include "publication_test.moc"
