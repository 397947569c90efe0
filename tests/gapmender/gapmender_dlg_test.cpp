// SPDX-License-Identifier: GPL-3.0-or-later
// Gapmender's dialog driven headless: when Start is offered, what the profile keeps, a run
// with the boxes locked, and the ways out.
#include "gapmender/gapmender_dlg.h"
#include "gui/desktop/common_dialogs.h"
#include "tests/support/widget_checks.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <memory>
#include <thread>

// Holds the run at its first step until it is asked to stop (a minute at most, so that a stop
// that never comes shows as renamed files), so that a way out taken during the run meets it
// there whatever the speed of the renames.
class CHeldGapmenderDlg : public CGapmenderDlg {
  protected:
    // Wraps the dialog's own observer. At the first step it passes the same status on again and
    // again until the observer returns false, which is the request to stop, and then hands that
    // answer to the cleaning.
    CCleanStatus Clean(const std::string& folder, std::string_view extensions,
                       const CCleanObserver& observer) const override {
        // Lives outside the observer and is changed through the reference, so that the steps after
        // the first pass straight through.
        bool first = true;
        return CGapmenderDlg::Clean(folder, extensions, [&](const CCleanStatus& status) {
            bool going = observer(status);
            // 60000 rounds with a pause of 1 ms make up the limit of a minute.
            for (int waited = 0; first && going && waited < 60000; ++waited) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                going = observer(status);
            }
            first = false;
            return going;
        });
    }
};

// Qt Test runs the private slots as tests, with init before and cleanup after each one, and once
// per row where a slot of the same name ending in _data supplies rows. The tests share the members
// below, which init sets back, so none depends on what another left behind.
class CGapmenderDlgTest : public QObject {
    Q_OBJECT

  private:
    // Holds the profile and the folders of one test. Resetting it deletes them from the disk.
    std::unique_ptr<QTemporaryDir> m_pRoot;
    // Titles the folder chooser was opened with, in order, so a test can also tell how often it
    // was asked for.
    QStringList m_arrChooserTitles;
    // What the replaced folder chooser answers; empty stands for Cancel.
    QString m_strChosen;

    // Creates the folder if needed and returns its path. A second call with the same name gives
    // the same path, so tests also use it for the expected value.
    QString Folder(const QString& name) const {
        const QString path = m_pRoot->filePath(name);
        QDir().mkpath(path);
        return path;
    }
    // A failing QVERIFY returns from this helper and marks the test as failed, but the calling
    // test goes on.
    static void AddFile(const QString& path) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QFile::encodeName(path));
    }
    // Opens the profile afresh on each call, so it reads what the dialog stored. The format and
    // the two names have to match those the dialog uses, and init decides where the file lies.
    static QSettings Profile() {
        return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Quenbrook"),
                         QStringLiteral("Gapmender"));
    }
    // The controls are found by object name. If one is renamed in the dialog, the helper returns
    // null and the tests using it break.
    static QLineEdit* PathBox(CGapmenderDlg& dlg) {
        return dlg.findChild<QLineEdit*>(QStringLiteral("path"));
    }
    static QLineEdit* ExtensionsBox(CGapmenderDlg& dlg) {
        return dlg.findChild<QLineEdit*>(QStringLiteral("extensions"));
    }
    static QPushButton* Button(CGapmenderDlg& dlg, const char* name) {
        return dlg.findChild<QPushButton*>(QLatin1String(name));
    }
    static QString Result(CGapmenderDlg& dlg) {
        return dlg.findChild<QPlainTextEdit*>(QStringLiteral("result"))->toPlainText();
    }
    // Types as a user would, so the dialog reacts to real key events. The old text is deleted
    // first by a key of its own, which is why an empty text still clears the box.
    static void Retype(QLineEdit* edit, const QString& text) {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }

  private slots:
    void init() {
        m_pRoot = std::make_unique<QTemporaryDir>();
        // Must come before the first dialog or Profile call, because a new path applies only to
        // settings objects created afterwards. It keeps the user's own profile out of the tests
        // and gives each one an empty profile.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_pRoot->filePath("config"));
        m_arrChooserTitles.clear();
        m_strChosen.clear();
        // Takes the place of the real folder chooser, which would wait for a user. It notes the
        // title and answers from m_strChosen, read at the time of the call, so a test can change
        // the answer between clicks.
        SetCommonDialogHandlers(
            {[this](const QString& title, const QString&) -> std::optional<QString> {
                 m_arrChooserTitles << title;
                 if (m_strChosen.isEmpty())
                     return std::nullopt;
                 return m_strChosen;
             },
             {},
             {}});
    }

    void cleanup() {
        // The handler refers to this object and must not stay installed after the test.
        SetCommonDialogHandlers({});
        m_pRoot.reset();
    }

    // Tab reads the dialog row by row and every control has a name.
    void keyboardAndNames() {
        CGapmenderDlg dlg;
        dlg.show();
        dlg.activateWindow();
        // Focus moves with Tab only in the active window, so the cycle cannot be walked before
        // this.
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        const QList<QWidget*> cycle = TabCycle(&dlg);
        QStringList names;
        for (QWidget* widget : cycle)
            names << widget->objectName();
        // Start waits for a folder.
        QCOMPARE(names.mid(0, 4), (QStringList{"path", "browse", "extensions", "exit"}));
        // The fault helpers return a description, empty when there is nothing to report, and that
        // text becomes the failure message.
        const QString order = TabOrderFaults(cycle);
        QVERIFY2(order.isEmpty(), qPrintable(order));
        const QString mnemonics = MnemonicFaults(&dlg);
        QVERIFY2(mnemonics.isEmpty(), qPrintable(mnemonics));
        const QString unnamed =
            AccessibleNameFaults(&dlg, {dlg.findChild<QWidget*>(QStringLiteral("result"))});
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed));
    }

    // An existing folder or file offers Start. A path ending in a separator does not, even when
    // the folder exists: "photos" is accepted and "photos/" is not, and the root falls under the
    // same rule.
    void startOffered_data() {
        QTest::addColumn<QString>("relative"); // "-" for the empty text, "/" for the root
        QTest::addColumn<bool>("enabled");
        QTest::newRow("empty") << "-" << false;
        QTest::newRow("folder") << "photos" << true;
        QTest::newRow("file") << "photos/a b.jpg" << true;
        QTest::newRow("missing") << "nothing here" << false;
        QTest::newRow("folder with separator") << "photos/" << false;
        QTest::newRow("root") << "/" << false;
    }

    void startOffered() {
        QFETCH(QString, relative);
        QFETCH(bool, enabled);
        AddFile(Folder(QStringLiteral("photos")) + QStringLiteral("/a b.jpg"));
        CGapmenderDlg dlg;
        dlg.show();
        QVERIFY(!Button(dlg, "start")->isEnabled()); // a fresh profile has no folder
        // The two marks are used for what they stand for, and other entries are placed under the
        // temporary root. filePath joins the parts as they are, so the separator at the end of
        // "photos/" survives.
        const QString text = relative == QLatin1String("-")   ? QString()
                             : relative == QLatin1String("/") ? relative
                                                              : m_pRoot->filePath(relative);
        Retype(PathBox(dlg), text);
        QCOMPARE(Button(dlg, "start")->isEnabled(), enabled);
    }

    // The first dialog lives in a block of its own, so it is gone before the profile is read and
    // the second dialog gets its values from there.
    void profileDefaultsAndRoundTrip() {
        {
            CGapmenderDlg dlg;
            QCOMPARE(PathBox(dlg)->text(), QString());
            QCOMPARE(ExtensionsBox(dlg)->text(), QStringLiteral(".gif;.jpg;.jpeg;.bmp;"));
            Retype(PathBox(dlg), Folder(QStringLiteral("a")));
            Retype(ExtensionsBox(dlg), QStringLiteral(".png;"));
            QTest::mouseClick(Button(dlg, "exit"), Qt::LeftButton);
        }
        QCOMPARE(Profile().value("Settings/Path").toString(), Folder(QStringLiteral("a")));
        // The key is spelt Extentions in the profile. With another spelling, settings already
        // stored would no longer be found.
        QCOMPARE(Profile().value("Settings/Extentions").toString(), QStringLiteral(".png;"));
        CGapmenderDlg again;
        QCOMPARE(PathBox(again)->text(), Folder(QStringLiteral("a")));
        QCOMPARE(ExtensionsBox(again)->text(), QStringLiteral(".png;"));
        // Nothing was typed in this dialog, so Start must also be judged on the path loaded from
        // the profile.
        QVERIFY(Button(again, "start")->isEnabled());
    }

    // Exit, Escape and closing the window keep the settings, and Enter leaves without keeping
    // them. Start stores them too, at once, and the dialog stays open.
    void waysOutAndTheProfile_data() {
        QTest::addColumn<int>("way"); // 0 Exit, 1 Escape, 2 close, 3 Enter, 4 Start
        QTest::addColumn<bool>("written");
        QTest::addColumn<bool>("open"); // still shown afterwards
        QTest::newRow("Exit") << 0 << true << false;
        QTest::newRow("Escape") << 1 << true << false;
        QTest::newRow("close") << 2 << true << false;
        QTest::newRow("Enter") << 3 << false << false;
        QTest::newRow("Start") << 4 << true << true;
    }

    void waysOutAndTheProfile() {
        QFETCH(int, way);
        QFETCH(bool, written);
        QFETCH(bool, open);
        CGapmenderDlg dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        Retype(PathBox(dlg), Folder(QStringLiteral("b")));
        Retype(ExtensionsBox(dlg), QStringLiteral(".tif;"));
        switch (way) {
        case 0:
            QTest::mouseClick(Button(dlg, "exit"), Qt::LeftButton);
            break;
        case 1:
            QTest::keyClick(ExtensionsBox(dlg), Qt::Key_Escape);
            break;
        case 2:
            dlg.close();
            break;
        case 3:
            // Pressed in the extensions box, after both boxes were changed, so there is something
            // that could have been stored.
            QTest::keyClick(ExtensionsBox(dlg), Qt::Key_Return);
            break;
        case 4:
            QTest::mouseClick(Button(dlg, "start"), Qt::LeftButton);
            break;
        }
        QCOMPARE(dlg.isVisible(), open);
        // The profile was empty when the test began, so a key that exists now was written by this
        // way out.
        QCOMPARE(Profile().contains("Settings/Path"), written);
        QCOMPARE(Profile().contains("Settings/Extentions"), written);
        if (written)
            QCOMPARE(Profile().value("Settings/Extentions").toString(), QStringLiteral(".tif;"));
    }

    // Blanks are counted, not files: "here is the photo.jpg" has three. "my photo.JPG" is scanned
    // but kept, because the extensions are compared with their case, and the folder "old photos"
    // is neither renamed nor counted. That gives 2 scanned and 3 replaced.
    void runRenamesAndShowsTheResult() {
        const QString folder = Folder(QStringLiteral("run"));
        AddFile(folder + QStringLiteral("/here is the photo.jpg"));
        AddFile(folder + QStringLiteral("/my photo.JPG"));
        Folder(QStringLiteral("run/old photos"));
        CGapmenderDlg dlg;
        dlg.show();
        Retype(PathBox(dlg), folder);
        // The click returns when the run is over, so the folder and the result can be checked
        // without waiting.
        QTest::mouseClick(Button(dlg, "start"), Qt::LeftButton);
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name),
                 (QStringList{"here_is_the_photo.jpg", "my photo.JPG", "old photos"}));
        QCOMPARE(Result(dlg), QStringLiteral("Path: %1\nFile: Program has finished of work\n"
                                             "Scaned files: 2\nFound and replased spaces: 3")
                                  .arg(folder));
        QVERIFY(!PathBox(dlg)->isReadOnly());
        QVERIFY(!ExtensionsBox(dlg)->isReadOnly());
        QVERIFY(Button(dlg, "start")->isEnabled());
        QVERIFY(dlg.isVisible());
    }

    // Files whose name without blanks is taken stay as they are, and the result lists them
    // under the counts; the box grows with the window.
    void resultListsTheFilesLeftAlone() {
        const QString folder = Folder(QStringLiteral("taken"));
        // Two of the three names with blanks have their underscore form beside them. Only "c
        // d.gif" can be renamed, so five files are scanned and one blank is replaced.
        for (const char* name : {"a b.jpg", "a_b.jpg", "c d.gif", "e f.jpg", "e_f.jpg"})
            AddFile(folder + QLatin1Char('/') + QLatin1String(name));
        CGapmenderDlg dlg;
        dlg.show();
        Retype(PathBox(dlg), folder);
        QTest::mouseClick(Button(dlg, "start"), Qt::LeftButton);
        QCOMPARE(Result(dlg),
                 QStringLiteral("Path: %1\nFile: Program has finished of work\n"
                                "Scaned files: 5\nFound and replased spaces: 1\n\n"
                                "Left as they are, the name without blanks being taken:\n"
                                "    a b.jpg\n    e f.jpg")
                     .arg(folder));

        auto* result = dlg.findChild<QPlainTextEdit*>(QStringLiteral("result"));
        const int height = result->height();
        dlg.resize(dlg.width() + 100, dlg.height() + 200);
        // The layout may follow the new size a little later, hence the repeated check. Of the 200
        // pixels added to the window, at least 150 have to reach the result box.
        QTRY_VERIFY(result->height() >= height + 150);
        QCOMPARE(result->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    }

    void boxesLockedWhileItWorks() {
        const QString folder = Folder(QStringLiteral("locked"));
        AddFile(folder + QStringLiteral("/a b.jpg"));
        // An existing folder, which would offer Start if the run did not hold the button back.
        const QString other = Folder(QStringLiteral("other"));
        CGapmenderDlg dlg;
        dlg.show();
        Retype(PathBox(dlg), folder);
        bool checked = false;
        // Runs inside the work, when it first shows a step.
        QMetaObject::Connection first;
        // The connection is kept in a variable declared before it, because the handler itself has
        // to end it.
        first = connect(dlg.findChild<QPlainTextEdit*>(QStringLiteral("result")),
                        &QPlainTextEdit::textChanged, &dlg, [&] {
                            // Done first, so that later changes of the result during the same run
                            // do not enter the checks again.
                            disconnect(first);
                            checked = true;
                            QVERIFY(PathBox(dlg)->isReadOnly());
                            QVERIFY(ExtensionsBox(dlg)->isReadOnly());
                            QVERIFY(!Button(dlg, "start")->isEnabled());
                            QVERIFY(Result(dlg).startsWith(QStringLiteral("Path: ") + folder));
                            // A folder chosen meanwhile does not offer a second run.
                            m_strChosen = other;
                            QTest::mouseClick(Button(dlg, "browse"), Qt::LeftButton);
                            QVERIFY(!Button(dlg, "start")->isEnabled());
                        });
        QTest::mouseClick(Button(dlg, "start"), Qt::LeftButton);
        // A failed check inside the handler returns only from the handler, and one that never ran
        // would go unnoticed without this flag.
        QVERIFY(checked);
        // The run went on in the folder it was started with, although another one was chosen
        // meanwhile.
        QVERIFY(QFile::exists(folder + QStringLiteral("/a_b.jpg")));
        QVERIFY(Button(dlg, "start")->isEnabled());
    }

    void exitDuringTheRunStopsIt() {
        const QString folder = Folder(QStringLiteral("stop"));
        for (const char* name : {"a 1.jpg", "b 2.jpg", "c 3.jpg"})
            AddFile(folder + QLatin1Char('/') + QLatin1String(name));
        CHeldGapmenderDlg dlg;
        dlg.show();
        Retype(PathBox(dlg), folder);
        // Queued before Start is clicked, because that click does not return until the run is
        // over. The Exit click then arrives while the first step is being held.
        QTimer::singleShot(0, &dlg,
                           [&] { QTest::mouseClick(Button(dlg, "exit"), Qt::LeftButton); });
        QTest::mouseClick(Button(dlg, "start"), Qt::LeftButton);
        QVERIFY(!dlg.isVisible());
        // The step being held is completed and no further one begins: "a 1.jpg" has its new name,
        // and the other two keep their blanks.
        QCOMPARE(QDir(folder).entryList(QDir::Files, QDir::Name),
                 (QStringList{"a_1.jpg", "b 2.jpg", "c 3.jpg"}));
        // Leaving in the middle of a run still stores the settings.
        QCOMPARE(Profile().value("Settings/Path").toString(), folder);
    }

    void browsePutsTheFolderInTheBox() {
        CGapmenderDlg dlg;
        dlg.show();
        m_strChosen = Folder(QStringLiteral("chosen"));
        QTest::mouseClick(Button(dlg, "browse"), Qt::LeftButton);
        // The list has exactly one title, so one click opened the chooser once.
        QCOMPARE(m_arrChooserTitles,
                 QStringList{"Choose the folder containing images you wish to have included in "
                             "the cleaning of SPACES in names"});
        QCOMPARE(PathBox(dlg)->text(), m_strChosen);
        // A folder put in by the chooser counts like a typed one, with no key pressed in the box.
        QVERIFY(Button(dlg, "start")->isEnabled());
        m_strChosen.clear(); // Cancel keeps the box
        QTest::mouseClick(Button(dlg, "browse"), Qt::LeftButton);
        QCOMPARE(PathBox(dlg)->text(), Folder(QStringLiteral("chosen")));
    }

    void aboutEntryInTheContextMenu() {
        CGapmenderDlg dlg;
        dlg.show();
        QAction* about = nullptr;
        // With this menu policy Qt builds the context menu from the dialog's own actions, so the
        // entry can be found and triggered without opening the menu.
        for (QAction* action : dlg.actions())
            if (action->text() == QStringLiteral("&About Gapmender..."))
                about = action;
        QVERIFY(about);
        QCOMPARE(dlg.contextMenuPolicy(), Qt::ActionsContextMenu);
        QString title;
        // Has to be queued beforehand: trigger does not return while the About box is open, and
        // the timer fires inside the box's own event loop to close it. The title is taken before
        // closing, and it stays empty if no box appeared.
        QTimer::singleShot(0, &dlg, [&] {
            QWidget* box = QApplication::activeModalWidget();
            QVERIFY(box);
            title = box->windowTitle();
            box->close();
        });
        about->trigger();
        QCOMPARE(title, QStringLiteral("About Gapmender"));
        QVERIFY(dlg.isVisible());
    }

    // The replaced blanks are passed before the scanned files but shown after them, so 3 and 7
    // change places in the text. The lines end in \r\n here, while the result box gives its text
    // back with \n alone, which is what the run tests compare with.
    void resultTextFormat() {
        QCOMPARE(ResultText(QStringLiteral("/p"), QStringLiteral("a b.jpg"), 3, 7),
                 QStringLiteral("Path: /p\r\nFile: a b.jpg\r\nScaned files: 7\r\n"
                                "Found and replased spaces: 3"));
    }
};

// Supplies the main function, which creates the application object the widgets need and runs the
// slots. The moc file has to be included below because the class with Q_OBJECT is declared in this
// source and not in a header.
QTEST_MAIN(CGapmenderDlgTest)
#include "gapmender_dlg_test.moc"
