// SPDX-License-Identifier: GPL-3.0-or-later
// Stylescope over a generated program folder: the styles listed and in which order, and what
// the three pictures hold after each selection.
#include "gui/controls/drawing_surface.h"
#include "gui/controls/image_preview_static.h"
#include "platform/drawing/gdi_sys_colors.h"
#include "stylescope/stylescope_dlg.h"
#include "tests/support/widget_checks.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace {

// A red 1 x 1 GIF: Qt writes no GIF of its own.
const char kRedGif[] = "GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\x00\x00\x00\x00\x00"
                       ",\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;";

// Makes the entries below `root`: a name ending in "/" is a folder, any other a picture
// (GIF for ".gif", otherwise what Qt writes for the suffix, or no picture at all when Qt
// writes nothing for it).
void Make(const QString& root, const QStringList& entries) {
    for (const QString& entry : entries) {
        const QString path = root + QLatin1Char('/') + entry;
        if (entry.endsWith(QLatin1Char('/'))) {
            QDir().mkpath(path);
            continue;
        }
        QDir().mkpath(QFileInfo(path).path());
        if (entry.endsWith(QLatin1String(".gif"))) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(kRedGif, sizeof kRedGif - 1);
        } else {
            QImage image(60, 40, QImage::Format_RGB32);
            image.fill(Qt::blue);
            if (!image.save(path)) {
                QFile file(path);
                QVERIFY(file.open(QIODevice::WriteOnly));
                file.write("not a picture");
            }
        }
    }
}

QStringList Items(const QTreeWidget* list) {
    QStringList items;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        items << list->topLevelItem(i)->text(0);
    return items;
}

} // namespace

class CStylescopeDlgTest : public QObject {
    Q_OBJECT

  private:
    static QTreeWidget* List(CStylescopeDlg& dlg) {
        return dlg.findChild<QTreeWidget*>(QStringLiteral("styles"));
    }
    static CImagePreviewStatic* Picture(CStylescopeDlg& dlg, int n) {
        return dlg.findChild<CImagePreviewStatic*>(QStringLiteral("picture%1").arg(n));
    }
    // The three pictures as names relative to the program folder, "" for an empty one;
    // a picture given a path must also hold an image unless the path is no picture.
    static QStringList Shown(CStylescopeDlg& dlg, const QString& root) {
        QStringList shown;
        for (int n = 1; n <= 3; ++n) {
            const QString path = Picture(dlg, n)->ImagePath();
            shown << (path.isEmpty() ? QString() : QDir(root).relativeFilePath(path));
            if (path.isEmpty() || path.endsWith(QLatin1String(".x")))
                [&] { QVERIFY(!Picture(dlg, n)->HasImage()); }();
            else
                [&] { QVERIFY(Picture(dlg, n)->HasImage()); }();
        }
        return shown;
    }
    static void Click(CStylescopeDlg& dlg, const QString& style) {
        QTreeWidget* list = List(dlg);
        const QList<QTreeWidgetItem*> found = list->findItems(style, Qt::MatchExactly);
        QCOMPARE(found.size(), 1);
        const QRect rect = list->visualItemRect(found.first());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    }

  private slots:
    void listing_data() {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("shown names")
            << QStringList{"###Blue Sky/", "My###Style/", "###Blue.old/"}
            << QStringList{"Blue Sky", "Blue",
                           "##Style"}; // three characters cut, wherever "###" is
        QTest::newRow("natural order, any case")
            << QStringList{"###gamma10/", "###Beta/", "###gamma9/", "###alpha/"}
            << QStringList{"alpha", "Beta", "gamma9", "gamma10"};
        QTest::newRow("files and picture folders are no styles")
            << QStringList{"###File.txt", "$$$Previews/", "Plain/", "###Plain/"}
            << QStringList{"Plain"};
        QTest::newRow("none") << QStringList{"Plain/", "$$$Previews/"}
                              << QStringList{"Styles not found"};
    }

    void listing() {
        QFETCH(QStringList, entries);
        QFETCH(QStringList, items);
        QTemporaryDir root;
        Make(root.path(), entries);
        CStylescopeDlg dlg(root.path());
        QCOMPARE(Items(List(dlg)), items);
        QCOMPARE(dlg.FillStyleList(), items == QStringList{"Styles not found"} ? 0 : items.size());
        QCOMPARE(List(dlg)->headerItem()->text(0), QStringLiteral("Styles"));
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Galvista Stylescope"));
    }

    void pictures_data() {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QStringList>("clicks"); // styles clicked in turn
        QTest::addColumn<QStringList>("shown");  // after the last click
        const QStringList styles{"###Blue/", "###Blue Sky/", "###Red/"};
        QTest::newRow("case-sensitive, first found first")
            << styles + QStringList{"$$$Previews/blue1.jpg", "$$$Previews/Blue1.jpg",
                                    "$$$Previews/Blue2.gif"}
            << QStringList{"Blue"}
            << QStringList{"$$$Previews/Blue1.jpg", "$$$Previews/Blue2.gif", ""};
        QTest::newRow("a shorter name matches a longer style's pictures")
            << styles + QStringList{"$$$Previews/Blue Sky 1.png", "$$$Previews/Red 1.png"}
            << QStringList{"Blue"} << QStringList{"$$$Previews/Blue Sky 1.png", "", ""};
        QTest::newRow("but not the other way round")
            << styles + QStringList{"$$$Previews/Blue 1.png", "$$$Previews/Blue Sky 1.png"}
            << QStringList{"Blue Sky"} << QStringList{"$$$Previews/Blue Sky 1.png", "", ""};
        QTest::newRow("three at most")
            << styles + QStringList{"$$$P/Red 1.png", "$$$P/Red 2.png", "$$$P/Red 3.png",
                                    "$$$P/Red 4.png"}
            << QStringList{"Red"}
            << QStringList{"$$$P/Red 1.png", "$$$P/Red 2.png", "$$$P/Red 3.png"};
        QTest::newRow("one match empties the other two")
            << styles + QStringList{"$$$P/Red 1.png", "$$$P/Red 2.png", "$$$P/Red 3.png",
                                    "$$$P/Blue 1.png"}
            << QStringList{"Red", "Blue"} << QStringList{"$$$P/Blue 1.png", "", ""};
        QTest::newRow("nothing matching keeps the pictures")
            << styles + QStringList{"$$$P/Red 1.png", "$$$P/Red 2.png"}
            << QStringList{"Red", "Blue"} << QStringList{"$$$P/Red 1.png", "$$$P/Red 2.png", ""};
        QTest::newRow("each picture folder counts on its own")
            << styles + QStringList{"$$$A/Red 1.png", "$$$A/Red 2.png", "$$$A/Red 3.png",
                                    "$$$B/Red 9.png", "$$$C/Blue 1.png"}
            << QStringList{"Red"} << QStringList{"$$$B/Red 9.png", "", ""};
        QTest::newRow("title less extension, folders and other files ignored")
            << styles + QStringList{"$$$Old.x/Red 2.png", "$$$P/shot.Red", "$$$P/Red dir/",
                                    "Pics.$$$/Red 7.png", "Red pictures/Red 5.png"}
            << QStringList{"Red"} << QStringList{"$$$Old.x/Red 2.png", "", ""};
        QTest::newRow("a file that is no picture stays empty")
            << styles + QStringList{"$$$P/Red 1.x", "$$$P/Red 2.png"} << QStringList{"Red"}
            << QStringList{"$$$P/Red 1.x", "$$$P/Red 2.png", ""};
    }

    void pictures() {
        QFETCH(QStringList, entries);
        QFETCH(QStringList, clicks);
        QFETCH(QStringList, shown);
        QTemporaryDir root;
        Make(root.path(), entries);
        CStylescopeDlg dlg(root.path());
        // The first style starts selected with its pictures; the clicks below decide in the end.
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        for (const QString& style : clicks)
            Click(dlg, style);
        QCOMPARE(Shown(dlg, root.path()), shown);
    }

    // At start the first style is selected and its pictures are the ones shown, before and
    // after the window appears.
    void startSelectionAndPicturesAgree_data() {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("first style has pictures")
            << QStringList{"###Blue/", "###Red/", "$$$P/Blue 1.png", "$$$P/Red 1.png"} << "Blue"
            << QStringList{"$$$P/Blue 1.png", "", ""};
        QTest::newRow("first style has none")
            << QStringList{"###Blue/", "###Red/", "$$$P/Red 1.png"} << "Blue"
            << QStringList{"", "", ""};
        QTest::newRow("no styles")
            << QStringList{"$$$P/Red 1.png"} << QString() << QStringList{"", "", ""};
    }
    void startSelectionAndPicturesAgree() {
        QFETCH(QStringList, entries);
        QFETCH(QString, selected);
        QFETCH(QStringList, shown);
        QTemporaryDir root;
        Make(root.path(), entries);
        CStylescopeDlg dlg(root.path());
        for (bool visible : {false, true}) {
            if (visible) {
                dlg.show();
                QVERIFY(QTest::qWaitForWindowExposed(&dlg));
            }
            QStringList selectedNames;
            for (const QTreeWidgetItem* item : List(dlg)->selectedItems())
                selectedNames << item->text(0);
            QCOMPARE(selectedNames, selected.isEmpty() ? QStringList() : QStringList{selected});
            QCOMPARE(Shown(dlg, root.path()), shown);
        }
    }

    // The pictures take the room a larger window gives.
    void picturesGrowWithTheWindow() {
        QTemporaryDir root;
        Make(root.path(), {"###Blue/", "$$$P/Blue 1.png"});
        CStylescopeDlg dlg(root.path());
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        const QSize before = Picture(dlg, 1)->size();
        dlg.resize(dlg.width() + 300, dlg.height() + 300);
        QTRY_VERIFY(Picture(dlg, 1)->width() >= before.width() + 100);
        QVERIFY(Picture(dlg, 1)->height() >= before.height() + 50);
        QCOMPARE(Picture(dlg, 2)->size(), Picture(dlg, 1)->size());
    }

    void keyboardMovesThePictures() {
        QTemporaryDir root;
        Make(root.path(), {"###Blue/", "###Red/", "$$$P/Blue 1.png", "$$$P/Red 1.png"});
        CStylescopeDlg dlg(root.path());
        dlg.show();
        Click(dlg, QStringLiteral("Blue"));
        QTest::keyClick(List(dlg), Qt::Key_Down);
        QCOMPARE(Shown(dlg, root.path()).first(), QStringLiteral("$$$P/Red 1.png"));
        QTest::keyClick(List(dlg), Qt::Key_Up);
        QCOMPARE(Shown(dlg, root.path()).first(), QStringLiteral("$$$P/Blue 1.png"));
    }

    // Tab reads the dialog in order and every control, pictures included, has a name.
    void keyboardAndNames() {
        QTemporaryDir root;
        Make(root.path(), {"###Blue/", "$$$P/Blue 1.png"});
        CStylescopeDlg dlg(root.path());
        dlg.show();
        dlg.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        QCOMPARE(dlg.focusWidget(), List(dlg));
        const QList<QWidget*> cycle = TabCycle(&dlg);
        QCOMPARE(cycle, (QList<QWidget*>{List(dlg), dlg.findChild<QWidget*>("close")}));
        const QString order = TabOrderFaults(cycle);
        QVERIFY2(order.isEmpty(), qPrintable(order));
        const QString mnemonics = MnemonicFaults(&dlg);
        QVERIFY2(mnemonics.isEmpty(), qPrintable(mnemonics));
        const QString names =
            AccessibleNameFaults(&dlg, {Picture(dlg, 1), Picture(dlg, 2), Picture(dlg, 3)});
        QVERIFY2(names.isEmpty(), qPrintable(names));
    }

    void pictureIsDrawn() {
        QTemporaryDir root;
        Make(root.path(), {"###Blue/", "$$$P/Blue 1.png"});
        CStylescopeDlg dlg(root.path());
        dlg.show();
        Click(dlg, QStringLiteral("Blue"));
        CImagePreviewStatic* picture = Picture(dlg, 1);
        CDrawingSurface surface(picture->width(), picture->height());
        picture->Render(surface);
        QCOMPARE(ColorOf(surface.Pixel(surface.Width() / 2, surface.Height() / 2)),
                 QColor(Qt::blue));
        QCOMPARE(ColorOf(surface.Pixel(0, 0)), ColorOf(GetSysColor(COLOR_WINDOW)));
    }

    void notFoundItemLooksForItsText() {
        QTemporaryDir root;
        Make(root.path(), {"$$$P/Styles not found 1.png"});
        CStylescopeDlg dlg(root.path());
        dlg.show();
        Click(dlg, QStringLiteral("Styles not found"));
        QCOMPARE(Shown(dlg, root.path()).first(), QStringLiteral("$$$P/Styles not found 1.png"));
    }

    void closeAndAbout() {
        QTemporaryDir root;
        CStylescopeDlg dlg(root.path());
        dlg.show();
        QAction* about = nullptr;
        for (QAction* action : dlg.actions())
            if (action->text() == QStringLiteral("&About Stylescope..."))
                about = action;
        QVERIFY(about);
        QString title;
        QString text;
        QTimer::singleShot(0, &dlg, [&] {
            QWidget* box = QApplication::activeModalWidget();
            QVERIFY(box);
            title = box->windowTitle();
            for (const QLabel* label : box->findChildren<QLabel*>())
                text += label->text();
            box->close();
        });
        about->trigger();
        QCOMPARE(title, QStringLiteral("About Stylescope"));
        QCOMPARE(text, QStringLiteral("Stylescope Version 1.0"));
        QTest::mouseClick(dlg.findChild<QPushButton*>(QStringLiteral("close")), Qt::LeftButton);
        QVERIFY(!dlg.isVisible());
    }
};

QTEST_MAIN(CStylescopeDlgTest)
#include "stylescope_dlg_test.moc"
