// SPDX-License-Identifier: GPL-3.0-or-later
// The custom controls: the preview's placement and pixels, the colour sample's tiles and text,
// the system colours taken from the desktop, the logo link and the overlay label.
#include "gui/controls/color_sample_static.h"
#include "gui/controls/drawing_surface.h"
#include "gui/controls/image_preview_static.h"
#include "gui/controls/logo_link_static.h"
#include "gui/controls/overlay_label_static.h"
#include "gui/controls/system_colors.h"
#include "gui/controls/thumbnail_cache.h"
#include "gui/controls/welcome_picture_static.h"
#include "platform/drawing/gdi_sys_colors.h"
#include "wizard_fixture.h"

#include <QImage>
#include <QPalette>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A picture whose left half is one colour and right half another, saved losslessly.
QString TwoColourPng(const QString& path, int w, int h, QColor left, QColor right) {
    // QImage::save takes the format from the file suffix, so callers pass a .png name; a lossy
    // format would shift the colours that the tests compare exactly. The seam lies at w / 2, so
    // with w = 30, columns 0 to 14 take the left colour and 15 to 29 the right.
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixelColor(x, y, x < w / 2 ? left : right);
    image.save(path);
    return path;
}

} // namespace

// Qt Test runs the private slots in order of declaration, and a slot named X_data supplies the
// rows with which X is run. As the Q_OBJECT class is defined in a .cpp file, its moc output has to
// be included at the end.
class CControlsTest : public QObject {
    Q_OBJECT

  private slots:
    void PreviewPlacement_data() {
        QTest::addColumn<QSize>("image");
        QTest::addColumn<QSize>("client");
        QTest::addColumn<QRect>("placed");
        // The picture is fitted into 90 % of the client area, here 180 x 90, and centred: 1000 x
        // 500 scales by 0.18 to 180 x 90, leaving (200 - 180) / 2 = 10 at the left and 5 at the
        // top.
        QTest::newRow("shrunk into 90 %")
            << QSize(1000, 500) << QSize(200, 100) << QRect(10, 5, 180, 90);
        // The exact scale would be 4.5 and the side 90; the expected 89 pins the result of single
        // precision arithmetic, so a change to double would fail here. The left edge is (200 - 89)
        // / 2 = 55, rounded down.
        QTest::newRow("small image enlarged, single precision")
            << QSize(20, 20) << QSize(200, 100) << QRect(55, 5, 89, 89);
        QTest::newRow("portrait") << QSize(300, 600) << QSize(200, 100) << QRect(77, 5, 45, 90);
        QTest::newRow("exact fit") << QSize(180, 90) << QSize(200, 100) << QRect(10, 5, 180, 90);
    }
    void PreviewPlacement() {
        QFETCH(QSize, image);
        QFETCH(QSize, client);
        QFETCH(QRect, placed);
        // The slot has the same name as the free function and hides it inside the class, so the
        // leading :: is needed to reach the function under test.
        const CPreviewPlacement p =
            ::PreviewPlacement(image.width(), image.height(), client.width(), client.height());
        QCOMPARE(QRect(p.m_nX, p.m_nY, p.m_nWidth, p.m_nHeight), placed);
    }

    void PreviewDrawsThePictureWithWindowColouredStrips() {
        QTemporaryDir dir;
        const QString path = TwoColourPng(dir.filePath("wide.png"), 1000, 500, Qt::red, Qt::blue);
        CImagePreviewStatic preview;
        preview.SetImage(path);
        QVERIFY(preview.HasImage());
        CDrawingSurface surface(200, 100);
        preview.Render(surface);
        const COLORREF window = GetSysColor(COLOR_WINDOW);
        // The placement is the table's first row, x 10 to 189 and y 5 to 94. These four points lie
        // just outside it, one on each side, so a picture one pixel too large or shifted by one
        // shows up.
        QCOMPARE(surface.Pixel(9, 50), window);
        QCOMPARE(surface.Pixel(190, 50), window);
        QCOMPARE(surface.Pixel(100, 4), window);
        QCOMPARE(surface.Pixel(100, 95), window);
        // The side samples stand a little inside the edges, while rows 5 and 94 are the first and
        // last of the picture. Its seam falls at x = 100, so x = 50 is in the red half.
        QCOMPARE(surface.Pixel(12, 50), RGB(255, 0, 0));
        QCOMPARE(surface.Pixel(187, 50), RGB(0, 0, 255));
        QCOMPARE(surface.Pixel(50, 5), RGB(255, 0, 0));
        QCOMPARE(surface.Pixel(50, 94), RGB(255, 0, 0));
    }

    void UnreadablePreviewIsEmptyUntilAValidOne() {
        QTemporaryDir dir;
        QFile junk(dir.filePath("broken.jpg"));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("\xff\xd8\xff\xe0 not really a picture");
        // Closing flushes the bytes to disk, so that SetImage finds a file that exists but cannot
        // be decoded.
        junk.close();
        CImagePreviewStatic preview;
        preview.SetImage(junk.fileName());
        QVERIFY(!preview.HasImage());
        // The path is kept even when loading fails; HasImage, not an empty path, tells whether
        // there is a picture.
        QCOMPARE(preview.ImagePath(), junk.fileName());
        CDrawingSurface surface(40, 30);
        preview.Render(surface);
        QCOMPARE(surface.Pixel(20, 15), GetSysColor(COLOR_WINDOW));
        preview.SetImage(CWizardFixture::MakeImage(dir.filePath("ok.png"), 10, 10, Qt::green));
        QVERIFY(preview.HasImage());
        preview.Render(surface);
        QCOMPARE(surface.Pixel(20, 15), RGB(0, 255, 0));
    }

    void ColourSampleTilesFromTheTopLeft() {
        QTemporaryDir dir;
        CColorSampleStatic sample;
        sample.m_crBkgnd = RGB(1, 2, 3);
        CDrawingSurface surface(100, 50);
        sample.Render(surface);
        QCOMPARE(surface.Pixel(99, 49), RGB(1, 2, 3)); // no image: the colour alone
        sample.m_strImagePath = TwoColourPng(dir.filePath("tile.png"), 30, 20, Qt::red, Qt::blue);
        sample.Render(surface);
        QCOMPARE(surface.Pixel(0, 0), RGB(255, 0, 0));
        QCOMPARE(surface.Pixel(29, 19), RGB(0, 0, 255));
        QCOMPARE(surface.Pixel(30, 0), RGB(255, 0, 0));  // next tile to the right
        // With 30 x 20 tiles, x = 50 is column 20 of the second tile, in its blue half, and y = 25
        // is row 5 of the second row of tiles.
        QCOMPARE(surface.Pixel(50, 25), RGB(0, 0, 255)); // next row of tiles
        QCOMPARE(surface.Pixel(90, 40), RGB(255, 0, 0)); // the cut tile at the corner
    }

    void ColourSampleWritesTheTextInTheTextColour() {
        CColorSampleStatic sample;
        sample.m_crBkgnd = RGB(255, 255, 255);
        sample.m_crText = RGB(200, 0, 0);
        sample.resize(300, 120);
        const QImage shot = sample.grab().toImage();
        int textPixels = 0;
        // Only pixels of exactly the text colour count. Smoothed glyph edges are blends with the
        // background and drop out, so the test asks for a modest minimum instead of an exact
        // number that would depend on the font.
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                textPixels += shot.pixelColor(x, y) == QColor(200, 0, 0);
        QVERIFY(textPixels > 50);
        QCOMPARE(shot.pixelColor(2, shot.height() - 2), QColor(Qt::white));
    }

    void SystemColoursComeFromThePalette() {
        QPalette palette;
        palette.setColor(QPalette::Base, QColor(12, 34, 56));
        palette.setColor(QPalette::Text, QColor(65, 43, 21));
        // The system colours are shared state that outlives this test, so both are read before
        // LoadSystemColors replaces them and are put back at the end.
        const COLORREF window = GetSysColor(COLOR_WINDOW);
        const COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
        LoadSystemColors(palette);
        QCOMPARE(GetSysColor(COLOR_WINDOW), RGB(12, 34, 56));
        QCOMPARE(GetSysColor(COLOR_WINDOWTEXT), RGB(65, 43, 21));
        const int indexes[] = {COLOR_WINDOW, COLOR_WINDOWTEXT};
        const COLORREF colors[] = {window, text};
        SetSysColors(2, indexes, colors);
    }

    void SystemColoursFollowTheDesktopsPalette() {
        const QPalette before = QApplication::palette();
        FollowSystemColors();
        QPalette dark = before;
        dark.setColor(QPalette::Base, QColor(30, 30, 30));
        dark.setColor(QPalette::Text, QColor(230, 230, 230));
        QApplication::setPalette(dark);
        // No LoadSystemColors call stands between the palette change and this check: after
        // FollowSystemColors, setting the application's palette is enough, and the new colours are
        // there as soon as setPalette returns.
        QCOMPARE(GetSysColor(COLOR_WINDOW), RGB(30, 30, 30));
        QCOMPARE(GetSysColor(COLOR_WINDOWTEXT), RGB(230, 230, 230));
        // What Rastella draws next takes it: the preview's empty area.
        CImagePreviewStatic preview;
        preview.resize(40, 30);
        QCOMPARE(preview.grab().toImage().pixelColor(20, 15), QColor(30, 30, 30));
        // Restoring the palette also restores the system colours by the same route, so no
        // SetSysColors is needed here.
        QApplication::setPalette(before);
        QCOMPARE(GetSysColor(COLOR_WINDOW), ColorRefOf(before.color(QPalette::Base)));
    }

    void WelcomePictureDensityFollowsTheScreen_data() {
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<int>("density");
        QTest::newRow("100 %") << 1.0 << 1;
        // Only densities 1 and 2 are expected: the step up comes somewhere above 1.25 and no later
        // than 1.5, and a ratio of 3 still gets 2.
        QTest::newRow("125 %") << 1.25 << 1;
        QTest::newRow("150 %") << 1.5 << 2;
        QTest::newRow("200 %") << 2.0 << 2;
        QTest::newRow("300 %") << 3.0 << 2;
    }
    void WelcomePictureDensityFollowsTheScreen() {
        QFETCH(qreal, ratio);
        QFETCH(int, density);
        QCOMPARE(CWelcomePictureStatic::DensityFor(ratio), density);
    }

    void WelcomePictureOfEachDensityIsItsOwnFile() {
        QTemporaryDir runtime;
        const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
        // The runtime directory is pointed at a temporary one for the length of the test, which
        // keeps the picture files out of the user's own.
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
        {
            // The inner block ends the control's life before the checks below, because the files
            // are expected to disappear with it.
            CWelcomePictureStatic picture;
            picture.show();
            QVERIFY(picture.HasImage());
            QCOMPARE(picture.Density(),
                     CWelcomePictureStatic::DensityFor(picture.devicePixelRatioF()));
            for (int density : {1, 2}) {
                HIMAGE image = CWelcomePictureStatic::Open(density);
                QVERIFY(image);
                QCOMPARE(GetWidth(image), 499 * density);
                QCOMPARE(GetHeight(image), 250 * density);
                // Open hands its image over to the caller, who has to delete it.
                DeleteImage(image);
                QVERIFY(QFileInfo(CWelcomePictureStatic::PicturePath(density)).isFile());
            }
        }
        // Both files go with the picture.
        QVERIFY(!QFileInfo::exists(CWelcomePictureStatic::PicturePath(1)));
        QVERIFY(!QFileInfo::exists(CWelcomePictureStatic::PicturePath(2)));
        // qgetenv returns an empty array for a variable that is not set, so that case is restored
        // by removing the variable and not by setting it to nothing.
        if (savedRuntime.isEmpty())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", savedRuntime);
    }

    void ThumbnailFitsItsBox_data() {
        QTest::addColumn<QSize>("image");
        QTest::addColumn<QSize>("drawn");
        // The longer side fills the 48 pixel box and the other follows: 400 x 200 scales by 0.12
        // to 48 x 24, and 150 x 600 by 0.08 to 12 x 48.
        QTest::newRow("landscape") << QSize(400, 200) << QSize(48, 24);
        QTest::newRow("portrait") << QSize(150, 600) << QSize(12, 48);
        QTest::newRow("square") << QSize(300, 300) << QSize(48, 48);
    }
    void ThumbnailFitsItsBox() {
        QFETCH(QSize, image);
        QFETCH(QSize, drawn);
        QTemporaryDir dir;
        const QString path =
            TwoColourPng(dir.filePath("p.png"), image.width(), image.height(), Qt::red, Qt::blue);
        const QImage thumbnail = DrawThumbnail(path, QSize(48, 48));
        QCOMPARE(thumbnail.size(), drawn);
        // Samples one pixel in from either side avoid the outermost columns and stay clear of the
        // blended seam, even in the portrait thumbnail that is only 12 wide.
        QCOMPARE(thumbnail.pixelColor(1, drawn.height() / 2), QColor(Qt::red));
        QCOMPARE(thumbnail.pixelColor(drawn.width() - 2, drawn.height() / 2), QColor(Qt::blue));
    }

    void ThumbnailCacheDrawsInTheBackgroundAndKeepsWhatItDrew() {
        QTemporaryDir dir;
        const QString good = TwoColourPng(dir.filePath("good.png"), 80, 40, Qt::red, Qt::blue);
        const QString damaged = dir.filePath("damaged.jpg");
        QFile file(damaged);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("\xff\xd8\xff\xe0 not a picture"));
        file.close();
        CThumbnailCache cache(QSize(16, 16), 2.0);
        QSignalSpy ready(&cache, &CThumbnailCache::Ready);
        // The first Find returns nullptr, meaning not drawn yet, and also requests the drawing;
        // nothing else in this test asks for it.
        QCOMPARE(cache.Find(good), nullptr);
        QCOMPARE(cache.Find(damaged), nullptr);
        // QTRY_VERIFY keeps the event loop running while it waits, so results from the background
        // can be delivered. One Ready may cover several pictures, hence at least 1 below and not
        // 2.
        QTRY_VERIFY(cache.Drawn(good) && cache.Drawn(damaged));
        QVERIFY(ready.count() >= 1);
        // Drawn for the screen's density, centred in its box.
        const QPixmap* picture = cache.Find(good);
        // A 16 x 16 box at ratio 2.0 is 32 x 32 device pixels. The 80 x 40 picture becomes 32 x 16
        // in rows 8 to 23, so (16, 2) is transparent and (2, 16) is in the red half.
        QCOMPARE(picture->size(), QSize(32, 32));
        QCOMPARE(picture->devicePixelRatio(), 2.0);
        const QImage pixels = picture->toImage();
        QCOMPARE(pixels.pixelColor(16, 2).alpha(), 0);
        QCOMPARE(pixels.pixelColor(2, 16), QColor(Qt::red));
        // A file that cannot be opened is kept as such, not drawn again and again.
        QVERIFY(cache.Find(damaged)->isNull());
        const auto delivered = ready.count();
        QTest::qWait(50);
        QCOMPARE(ready.count(), delivered);
    }

    void LogoClickOpensTheHomePage() {
        // The fixture has to exist before the click: what the logo opens is recorded in its
        // m_arrShell, which the test then counts and reads.
        CWizardFixture f;
        CLogoLinkStatic logo;
        logo.show();
        QVERIFY(!logo.pixmap().isNull());
        QTest::mouseClick(&logo, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(f.m_arrShell.size(), size_t(1));
        QVERIFY(f.m_arrShell[0].m_strTarget.startsWith(QStringLiteral("https://")));
        // From the keyboard: reached with Tab, opened with Space; Enter is left to the wizard.
        QVERIFY(logo.focusPolicy() & Qt::TabFocus);
        QTest::keyClick(&logo, Qt::Key_Return);
        QCOMPARE(f.m_arrShell.size(), size_t(1));
        QTest::keyClick(&logo, Qt::Key_Space);
        QCOMPARE(f.m_arrShell.size(), size_t(2));
        QCOMPARE(f.m_arrShell[1].m_strTarget, f.m_arrShell[0].m_strTarget);
    }

    void ShellOpensPathsAsFilesAndAddressesAsAddresses_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("url");
        QTest::newRow("page") << "/tmp/web site/default[1].htm"
                              << "file:///tmp/web site/default[1].htm";
        // The colon must not be taken for the end of a URL scheme; the path has to come out as a
        // file URL like the others.
        QTest::newRow("folder with a colon") << "/photos/a:b"
                                             << "file:///photos/a:b";
        QTest::newRow("home page") << "https://quenbrook.example/"
                                   << "https://quenbrook.example/";
    }
    void ShellOpensPathsAsFilesAndAddressesAsAddresses() {
        QFETCH(QString, target);
        QFETCH(QString, url);
        QCOMPARE(ShellUrlOf(target).toString(), url);
    }

    void OverlayLabelComesToTheTopLeftWhenShown() {
        QWidget parent;
        COverlayLabelStatic label(&parent);
        // Created after the label, this sibling starts out above it in the stacking order, so the
        // last check proves that showing the label raises it. Both children are declared after the
        // parent and so destroyed first, which keeps the parent from deleting objects on the
        // stack.
        QWidget above(&parent);
        label.move(30, 40);
        // Hiding it explicitly keeps parent.show() from showing it too, so the move to the corner
        // is left to label.show().
        label.hide();
        parent.show();
        label.show();
        QCOMPARE(label.pos(), QPoint(0, 0));
        // Qt keeps child widgets in stacking order, and raising one moves it to the end of the
        // parent's list, so the last child is the topmost.
        QCOMPARE(parent.children().last(), &label);
    }
};

GALVISTA_WIZARD_TEST(CControlsTest);
#include "controls_test.moc"
