// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog headless, driven through its widgets, uploading to a scripted server on
// 127.0.0.1; the message boxes and the folder chooser are answered through their seams.
#include "ftp/transfer.h"
#include "ftp_test_servers.h"
#include "gui/desktop/common_dialogs.h"
#include "gui/desktop/message_box.h"
#include "skyferry/skyferry_app.h"
#include "skyferry/skyferry_dlg.h"
#include "tests/support/widget_checks.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

// Runs the upload dialog through whole sessions and checks what a user would see at the end: the
// status line, its tooltip, the bar, the enabled controls and the files that reached the server.
// Qt Test calls init and cleanup around each test and each of its data rows, so every row gets a
// new scratch folder and a new server. A typical test writes files, fills the boxes, clicks Start
// and calls WaitForEnd before it looks at results. Message boxes do not open; a handler records
// them in m_arrMessages and answers with m_eAnswer.
class SkyferryDialogTest : public QObject {
    Q_OBJECT

  private:
    // Enabled state of the controls the upload disables, and of those it never does.
    struct CEnabling {
        bool m_bUploadControls = true; // all of them alike, or false if they differ
        bool m_bAllSame = true;
        bool m_bCloseAndStatus = true;
    };
    // Looks the controls up by object name and uses them without a null check, so renaming one in
    // the dialog means renaming it here.
    static CEnabling Enabling(CSkyferryDlg& dlg) {
        const char* names[] = {"uploadFolder", "browse", "server",   "login",      "password",
                               "subfolder",    "start",  "progress", "changedOnly"};
        CEnabling state;
        // The Start button sets the reference. Every other control is compared with it, so
        // m_bAllSame turns false as soon as one of them disagrees.
        state.m_bUploadControls = dlg.findChild<QWidget*>("start")->isEnabled();
        for (const char* name : names)
            state.m_bAllSame &=
                dlg.findChild<QWidget*>(name)->isEnabled() == state.m_bUploadControls;
        // A label with a buddy belongs to a box and must be greyed with it. Labels without one are
        // passed over, among them the status line, which stays enabled during an upload.
        for (QLabel* label : dlg.findChildren<QLabel*>())
            if (label->buddy())
                state.m_bAllSame &= label->isEnabled() == state.m_bUploadControls;
        state.m_bCloseAndStatus = dlg.findChild<QWidget*>("close")->isEnabled() &&
                                  dlg.findChild<QWidget*>("status")->isEnabled();
        return state;
    }
    // Types as a user would, with the old text selected so that the first key replaces it. An
    // empty text sends no key and therefore leaves the box as it was.
    static void Type(CSkyferryDlg& dlg, const char* box, const QString& text) {
        auto* edit = dlg.findChild<QLineEdit*>(box);
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    // Enters the login and password that the scripted server accepts. It reads the server's
    // address at the time of the call, so a test that starts another server must do that first.
    void Fill(CSkyferryDlg& dlg, const std::string& folder, const QString& subfolder) {
        Type(dlg, "uploadFolder", QString::fromStdString(folder));
        Type(dlg, "server", QString::fromStdString(m_pServer->Address()));
        Type(dlg, "login", QStringLiteral("alice"));
        Type(dlg, "password", QStringLiteral("secret"));
        Type(dlg, "subfolder", subfolder);
    }
    static QString Status(CSkyferryDlg& dlg) { return dlg.findChild<QLabel*>("status")->text(); }
    // Needs both conditions, because the tests look at the controls next and these must have been
    // enabled again. The macro lets events run while it waits. After 60 seconds it marks the test
    // as failed and returns from this function only, so the caller still goes on.
    static void WaitForEnd(CSkyferryDlg& dlg) {
        QTRY_VERIFY_WITH_TIMEOUT(!dlg.IsUploading() && dlg.m_btnStart->isEnabled(), 60000);
    }

    // Declared before the server, so it is destroyed after it: the server works inside this
    // folder.
    std::unique_ptr<CScratchFolder> m_pScratch;
    std::unique_ptr<CFtpTestServer> m_pServer;
    std::vector<CMessageBoxRequest> m_arrMessages;
    // One entry for each message box shown while m_pAsking is set, taken at the moment of the
    // question.
    std::vector<CEnabling> m_arrEnablingAtQuestion;
    // The button the handler returns for each message box. A test that depends on the answer sets
    // it before it clicks Start.
    QMessageBox::StandardButton m_eAnswer = QMessageBox::No;
    // Not owned. It points to a dialog on the test's stack, and null means that the handler takes
    // no sample of the controls.
    CSkyferryDlg* m_pAsking = nullptr;

  private slots:
    void init() {
        m_pScratch = std::make_unique<CScratchFolder>();
        // The server turns down any file called refused.bin, which gives the tests a failure they
        // can count on.
        m_pServer =
            CFtpTestServer::StartScripted(m_pScratch->Path(), {"--refuse-name", "refused.bin"});
        m_arrMessages.clear();
        m_arrEnablingAtQuestion.clear();
        // Stands in for the modal box, which would otherwise wait for a click that never comes.
        // The controls are sampled before the answer is returned, since the dialog goes on as soon
        // as it has one.
        SetMessageBoxHandler([this](const CMessageBoxRequest& request) {
            m_arrMessages.push_back(request);
            if (m_pAsking)
                m_arrEnablingAtQuestion.push_back(Enabling(*m_pAsking));
            return m_eAnswer;
        });
    }
    void cleanup() {
        // The handlers go first because they capture this object and, in the browse test, local
        // variables that no longer exist by now. The server goes before the folder it works in.
        SetMessageBoxHandler({});
        SetCommonDialogHandlers({});
        m_pServer.reset();
        m_pScratch.reset();
        m_pAsking = nullptr;
    }

    void commandLineIsTheFolder_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("folder");
        QTest::newRow("none") << QStringList{} << QString();
        QTest::newRow("one with blanks")
            << QStringList{"/home/anna/My Gallery"} << "/home/anna/My Gallery";
        // A shell splits an unquoted path at its blanks, so the arguments are joined again with
        // one blank: two of them give back the single folder name.
        QTest::newRow("split by a shell")
            << QStringList{"/home/anna/My", "Gallery"} << "/home/anna/My Gallery";
        QTest::newRow("quotes kept") << QStringList{"\"/tmp/a\""} << "\"/tmp/a\"";
    }
    void commandLineIsTheFolder() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, folder);
        CSkyferryDlg dlg;
        // Must be set before OnInitDialog, which carries the member over into the box.
        dlg.m_strUploadFolder = CSkyferryApp::CommandLine(arguments);
        dlg.OnInitDialog();
        QCOMPARE(dlg.findChild<QLineEdit*>("uploadFolder")->text(), folder);
    }

    // Tab reads the dialog row by row; every control has a name and the boxes their letters.
    void keyboardReadsTheDialogInOrder() {
        CSkyferryDlg dlg;
        dlg.OnInitDialog();
        dlg.show();
        dlg.activateWindow();
        // Focus and keyboard tests mean something only in the active window, and a window system
        // may take a while to make it so.
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        QCOMPARE(dlg.focusWidget(), dlg.findChild<QWidget*>("uploadFolder"));
        const QList<QWidget*> cycle = TabCycle(&dlg);
        QStringList names;
        for (QWidget* widget : cycle)
            names << widget->objectName();
        // The list is exact, so a new control that Tab can reach has to be entered here at its
        // place. The subfolder comes before the password.
        QCOMPARE(names, (QStringList{"uploadFolder", "browse", "server", "login", "subfolder",
                                     "password", "changedOnly", "start", "close"}));
        // The three helpers return an empty text when they find nothing wrong. Otherwise the text
        // names the faults and becomes the message of the failure.
        const QString order = TabOrderFaults(cycle);
        QVERIFY2(order.isEmpty(), qPrintable(order));
        const QString mnemonics = MnemonicFaults(&dlg);
        QVERIFY2(mnemonics.isEmpty(), qPrintable(mnemonics));
        const QString unnamed = AccessibleNameFaults(&dlg);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed));
    }

    void shortcutLettersReachTheBoxes_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("box");
        QTest::newRow("server") << int(Qt::Key_S) << "server";
        QTest::newRow("login") << int(Qt::Key_L) << "login";
        QTest::newRow("password") << int(Qt::Key_P) << "password";
        // The letter S already belongs to the server, so the subfolder answers to U.
        QTest::newRow("subfolder") << int(Qt::Key_U) << "subfolder";
    }
    void shortcutLettersReachTheBoxes() {
        QFETCH(int, key);
        QFETCH(QString, box);
        CSkyferryDlg dlg;
        dlg.OnInitDialog();
        dlg.show();
        dlg.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        // The key goes to the dialog and not to the box, so the focus can only arrive through the
        // shortcut.
        QTest::keyClick(&dlg, Qt::Key(key), Qt::AltModifier);
        QCOMPARE(dlg.focusWidget(), dlg.findChild<QWidget*>(box));
    }

    void browseChangesOnlyTheFolder() {
        CSkyferryDlg dlg;
        dlg.OnInitDialog();
        // Nothing is uploaded in this test, so the folder need not exist. The other boxes are
        // filled to show that browsing leaves them alone.
        Fill(dlg, "/old", QStringLiteral("www"));
        QStringList titles;
        QStringList startFolders;
        // The handler captures this by reference, so changing it between the clicks changes what
        // the chooser answers. An optional without a value stands for Cancel.
        std::optional<QString> answer = QStringLiteral("/chosen/folder");
        SetCommonDialogHandlers({[&](const QString& title, const QString& startFolder) {
                                     titles << title;
                                     startFolders << startFolder;
                                     return answer;
                                 },
                                 {},
                                 {}});
        QTest::mouseClick(dlg.findChild<QPushButton*>("browse"), Qt::LeftButton);
        answer.reset(); // Cancel the second time
        QTest::mouseClick(dlg.findChild<QPushButton*>("browse"), Qt::LeftButton);
        QCOMPARE(titles,
                 QStringList(2, "Choice source folder which you will upload to your FTP site."));
        // The chooser opens where the box points.
        QCOMPARE(startFolders, (QStringList{"/old", "/chosen/folder"}));
        // Cancel keeps the folder chosen the first time and does not empty the box.
        QCOMPARE(dlg.findChild<QLineEdit*>("uploadFolder")->text(), QString("/chosen/folder"));
        QCOMPARE(dlg.findChild<QLineEdit*>("server")->text(),
                 QString::fromStdString(m_pServer->Address()));
        QCOMPARE(dlg.findChild<QLineEdit*>("login")->text(), QString("alice"));
        QCOMPARE(dlg.findChild<QLineEdit*>("password")->text(), QString("secret"));
        QCOMPARE(dlg.findChild<QLineEdit*>("subfolder")->text(), QString("www"));
    }

    void uploadDisablesThenEnablesTheControls_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("finalStatus");
        QTest::addColumn<int>("arrived");
        // Refusing the subfolder ends the run before anything is sent. Accepting it sends three
        // files, of which the server refuses one, so two arrive.
        QTest::newRow("No") << int(QMessageBox::No) << "Can not found a subfolder" << 0;
        QTest::newRow("Yes") << int(QMessageBox::Yes) << "Transfer incomplete: 1 of 3 files failed"
                             << 2;
    }
    void uploadDisablesThenEnablesTheControls() {
        QFETCH(int, answer);
        QFETCH(QString, finalStatus);
        QFETCH(int, arrived);
        // The blanks, the # and the % in these names would be changed by code that treated a path
        // as a URL, so they must arrive letter for letter.
        const std::string folder = m_pScratch->Path("gallery folder");
        WriteTestFile(folder + "/a #1.htm", 3000, 1);
        WriteTestFile(folder + "/refused.bin", 3000, 2);
        WriteTestFile(folder + "/sources/b 100%.jpg", 70000, 3);
        CSkyferryDlg dlg;
        dlg.OnInitDialog();
        dlg.show();
        Fill(dlg, folder, QStringLiteral("new folder"));
        m_eAnswer = static_cast<QMessageBox::StandardButton>(answer);
        // Set just before the click, so that the handler samples this dialog when the question
        // about the subfolder comes.
        m_pAsking = &dlg;
        QVERIFY(Enabling(dlg).m_bUploadControls);
        QTest::mouseClick(dlg.m_btnStart, Qt::LeftButton);
        WaitForEnd(dlg);

        // Exactly one box, in both rows: the refused file is reported in the status line and opens
        // no box of its own.
        QCOMPARE(m_arrMessages.size(), std::size_t(1));
        QCOMPARE(m_arrMessages[0].m_strText, QString(g_strAskCreateSubfolder));
        QCOMPARE(m_arrMessages[0].m_strCaption, QString("Warning"));
        QCOMPARE(m_arrMessages[0].m_eIcon, QMessageBox::Warning);
        QCOMPARE(m_arrMessages[0].m_buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(m_arrMessages[0].m_pOwner, &dlg);
        QCOMPARE(m_arrEnablingAtQuestion.size(), std::size_t(1));
        // While the question is open, the upload controls are already disabled, but Close and the
        // status line stay usable.
        QVERIFY(!m_arrEnablingAtQuestion[0].m_bUploadControls);
        QVERIFY(m_arrEnablingAtQuestion[0].m_bAllSame);
        QVERIFY(m_arrEnablingAtQuestion[0].m_bCloseAndStatus);

        const CEnabling after = Enabling(dlg);
        QVERIFY(after.m_bUploadControls && after.m_bAllSame && after.m_bCloseAndStatus);
        QCOMPARE(Status(dlg), finalStatus);
        // The dialog drops the password when a run ends, so tests that upload twice type it again.
        QVERIFY(dlg.m_strPassword.isEmpty());
        const std::vector<std::string> expected = {"a #1.htm", "sources/b 100%.jpg"};
        const std::string remote = m_pServer->Root() + "/new folder";
        if (arrived) {
            // The bar counts the files that arrived and not the ones tried, so it stops at 2 of 3.
            QCOMPARE(dlg.m_wndProgress->value(), 2);
            QCOMPARE(dlg.m_wndProgress->maximum(), 3);
            // An empty result means that no difference was found. The refused file is missing from
            // the expected list on purpose.
            QVERIFY(CompareUpload(folder, expected, remote).empty());
        } else {
            // After No, the subfolder must not have been created on the server either.
            QVERIFY(!fs::exists(remote));
        }
    }

    // The line under the status tells, once logged in, whether the connection is encrypted.
    void statusLineTexts_data() {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("finalStatus");
        QTest::addColumn<QString>("security");
        const QString plain = QStringLiteral("Not encrypted: the password was sent in clear");
        QTest::newRow("closed port") << QString("127.0.0.1:%1").arg(ClosedPort()) << "secret"
                                     << g_strTerminated << QString();
        // The server is reached here, yet the security line stays empty, because it is filled only
        // after a successful login.
        QTest::newRow("refused login") << QString() << "wrong" << g_strTerminated << QString();
        // The blank makes this no valid server name, so the run ends without a connection.
        QTest::newRow("not a server") << "ftp://a b"
                                      << "secret" << g_strTerminated << QString();
        QTest::newRow("complete") << QString() << "secret" << g_strTransferComplete << plain;
    }
    void statusLineTexts() {
        QFETCH(QString, server);
        QFETCH(QString, password);
        QFETCH(QString, finalStatus);
        QFETCH(QString, security);
        const std::string folder = m_pScratch->Path("folder");
        WriteTestFile(folder + "/a.bin", 100, 1);
        CSkyferryDlg dlg;
        dlg.OnInitDialog();
        Fill(dlg, folder, QString());
        // An empty column keeps the address that Fill has just typed.
        if (!server.isEmpty())
            Type(dlg, "server", server);
        Type(dlg, "password", password);
        QTest::mouseClick(dlg.m_btnStart, Qt::LeftButton);
        WaitForEnd(dlg);
        // Only the beginning is compared, because the status may go on with the reason after the
        // fixed text.
        QVERIFY2(Status(dlg).startsWith(finalStatus), qPrintable(Status(dlg)));
        QCOMPARE(dlg.findChild<QLabel*>("security")->text(), security);
        QVERIFY(Enabling(dlg).m_bUploadControls);
        // None of these endings opens a message box; the status line alone reports them.
        QVERIFY(m_arrMessages.empty());
    }

    // The box decides whether a second upload of an unchanged folder sends anything.
    void changedOnlyBoxChoosesWhatIsSent_data() {
        QTest::addColumn<bool>("changedOnly");
        QTest::addColumn<int>("sentAgain");
        QTest::newRow("changed only") << true << 0;
        QTest::newRow("every file") << false << 2;
    }
    void changedOnlyBoxChoosesWhatIsSent() {
        QFETCH(bool, changedOnly);
        QFETCH(int, sentAgain);
        const std::string folder = m_pScratch->Path("folder");
        WriteTestFile(folder + "/a.bin", 100, 1);
        WriteTestFile(folder + "/sources/b.jpg", 100, 2);
        CSkyferryDlg dlg;
        dlg.OnInitDialog();
        auto* box = dlg.findChild<QCheckBox*>("changedOnly");
        // The box is checked in a new dialog, so sending only what changed is the default.
        QVERIFY(box && box->isChecked());
        Fill(dlg, folder, QString());
        for (int run = 0; run < 2; ++run) {
            // The first run is the same in both rows and the second takes the row's value. The box
            // therefore affects only an upload whose files the server already has.
            box->setChecked(run == 0 || changedOnly);
            QTest::mouseClick(dlg.m_btnStart, Qt::LeftButton);
            WaitForEnd(dlg);
            QCOMPARE(Status(dlg), QString(g_strTransferComplete));
            Type(dlg, "password", QStringLiteral("secret"));
        }
        // The first run sends both files. With the box checked the second adds none, for a total
        // of 2; unchecked it sends both again, for 4.
        QCOMPARE(m_pServer->CountLog("STOR a.bin") + m_pServer->CountLog("STOR b.jpg"),
                 2 + sentAgain);
        // A run with nothing to send ends with a maximum of 1 and not 0, because a QProgressBar
        // whose minimum and maximum are both 0 shows the busy animation.
        QCOMPARE(dlg.m_wndProgress->maximum(), std::max(sentAgain, 1));
    }

    // Each upload starts with an empty bar and no word on encryption from the last one; a
    // folder without files leaves an empty bar, not a busy one.
    void barStartsEmptyEachUpload_data() {
        QTest::addColumn<bool>("emptyFolder");
        QTest::newRow("second upload cannot connect") << false;
        QTest::newRow("second upload has no files") << true;
    }
    void barStartsEmptyEachUpload() {
        QFETCH(bool, emptyFolder);
        const std::string folder = m_pScratch->Path("folder");
        WriteTestFile(folder + "/a.bin", 100, 1);
        const std::string empty = m_pScratch->Path("empty");
        // There is a subfolder but no file, so the upload has something to walk through and
        // nothing to send.
        fs::create_directories(empty + "/no files here");
        CSkyferryDlg dlg;
        dlg.OnInitDialog();
        dlg.show();
        Fill(dlg, folder, QString());
        QTest::mouseClick(dlg.m_btnStart, Qt::LeftButton);
        WaitForEnd(dlg);
        QCOMPARE(Status(dlg), QString(g_strTransferComplete));
        // The first run must leave a full bar and a text about encryption, or the checks after the
        // second click would prove nothing.
        QCOMPARE(dlg.m_wndProgress->value(), dlg.m_wndProgress->maximum());
        QVERIFY(!dlg.findChild<QLabel*>("security")->text().isEmpty());

        if (emptyFolder)
            Type(dlg, "uploadFolder", QString::fromStdString(empty));
        else
            Type(dlg, "server", QString("127.0.0.1:%1").arg(ClosedPort()));
        Type(dlg, "password", QStringLiteral("secret"));
        QTest::mouseClick(dlg.m_btnStart, Qt::LeftButton);
        // Checked before WaitForEnd, so the reset has to happen at the click and not when the run
        // ends.
        QCOMPARE(dlg.m_wndProgress->value(), 0);
        QVERIFY(dlg.findChild<QLabel*>("security")->text().isEmpty());
        WaitForEnd(dlg);
        // A folder without files counts as a complete transfer, while a closed port ends the run
        // early.
        QVERIFY2(Status(dlg).startsWith(emptyFolder ? g_strTransferComplete : g_strTerminated),
                 qPrintable(Status(dlg)));
        QVERIFY2(dlg.m_wndProgress->maximum() > 0, "a busy bar");
        QCOMPARE(dlg.m_wndProgress->value(), 0);
    }

    // The end of a run tells whether every file arrived: the status line, its tooltip naming
    // what failed or was left out, and a bar full only when nothing failed.
    void endOfRunTellsFailures_data() {
        QTest::addColumn<QStringList>("serverOptions");
        QTest::addColumn<QString>("finalStatus");
        QTest::addColumn<QStringList>("namedInTooltip");
        QTest::addColumn<int>("barValue");
        // In each row the bar ends at 3 less the number of failed files.
        QTest::newRow("every file arrived")
            << QStringList{} << "Transfer complete" << QStringList{} << 3;
        QTest::newRow("one refused")
            << QStringList{"--refuse-name", "b.bin"} << "Transfer incomplete: 1 of 3 files failed"
            << QStringList{"Failed files:", "b.bin"} << 2;
        // The server confirms these two files but keeps them short, so its reply alone cannot
        // count as success. The tooltip gives the path within the folder, as sources/c #1.bin
        // shows.
        QTest::newRow("two confirmed yet cut short")
            << QStringList{"--cut-name", "b.bin", "--cut-name", "c #1.bin"}
            << "Transfer incomplete: 2 of 3 files failed"
            << QStringList{"Failed files:", "b.bin", "sources/c #1.bin"} << 1;
    }
    void endOfRunTellsFailures() {
        QFETCH(QStringList, serverOptions);
        QFETCH(QString, finalStatus);
        QFETCH(QStringList, namedInTooltip);
        QFETCH(int, barValue);
        std::vector<std::string> options;
        for (const QString& option : serverOptions)
            options.push_back(option.toStdString());
        // The new server starts before the assignment ends the one from init, so for a moment both
        // run. A folder of its own keeps them apart.
        m_pServer = CFtpTestServer::StartScripted(m_pScratch->Path("other server"), options);
        const std::string folder = m_pScratch->Path("gallery");
        WriteTestFile(folder + "/a.bin", 3000, 1);
        WriteTestFile(folder + "/b.bin", 3000, 2);
        WriteTestFile(folder + "/sources/c #1.bin", 3000, 3);
        WriteTestFile(m_pScratch->Path("private.txt"), 100, 4);
        // The target exists but lies outside the uploaded folder, so the link is left out for
        // being a link and not for being broken.
        fs::create_symlink("../private.txt", folder + "/d-outside.txt");
        CSkyferryDlg dlg;
        dlg.OnInitDialog();
        dlg.show();
        Fill(dlg, folder, QString());
        QTest::mouseClick(dlg.m_btnStart, Qt::LeftButton);
        WaitForEnd(dlg);
        QCOMPARE(Status(dlg), finalStatus);
        const QString tooltip = dlg.findChild<QLabel*>("status")->toolTip();
        QVERIFY2(tooltip.startsWith(finalStatus), qPrintable(tooltip));
        for (const QString& name : namedInTooltip)
            QVERIFY2(tooltip.contains(name), qPrintable(tooltip));
        // The link is named in every row, even where the status says that the transfer is
        // complete: leaving it out is no failure.
        QVERIFY2(tooltip.contains("Links not followed:") && tooltip.contains("d-outside.txt"),
                 qPrintable(tooltip));
        // The three ordinary files make up the total, and the link is not counted.
        QCOMPARE(dlg.m_wndProgress->maximum(), 3);
        QCOMPARE(dlg.m_wndProgress->value(), barValue);
    }

    // A name that would drive a terminal shows its control characters as escapes, in the
    // status line and in the lists of its tooltip.
    void namesShownEscaped() {
        // A terminal reads ESC ] 0 ; up to the BEL character as a new window title. The escapes in
        // the literal end where they should, since neither ] nor the full stop is a hexadecimal
        // digit.
        const std::string retitle = "\x1B]0;OWNED\x07.bin";
        m_pServer = CFtpTestServer::StartScripted(m_pScratch->Path("escapes server"),
                                                  {"--refuse-name", retitle});
        const std::string folder = m_pScratch->Path("escapes");
        WriteTestFile(folder + "/" + retitle, 3000, 1);
        // This link has no target at all, and its name holds the sequence that clears a terminal.
        // It reaches the tooltip through the list of links, and the refused file through the list
        // of failures.
        fs::create_symlink("nowhere", folder + "/\x1B[2J-link.txt");
        CSkyferryDlg dlg;
        dlg.OnInitDialog();
        dlg.show();
        Fill(dlg, folder, QString());
        QTest::mouseClick(dlg.m_btnStart, Qt::LeftButton);
        WaitForEnd(dlg);
        QCOMPARE(Status(dlg), QString("Transfer incomplete: 1 of 1 files failed"));
        const QString tooltip = dlg.findChild<QLabel*>("status")->toolTip();
        // The doubled backslash stands for a visible one: the tooltip must show the four
        // characters \x1B where the name has a single ESC.
        QVERIFY2(tooltip.contains("\\x1B]0;OWNED\\x07.bin") &&
                     tooltip.contains("\\x1B[2J-link.txt"),
                 qPrintable(tooltip));
        // The escaped form must replace the raw characters, not merely appear beside them.
        QVERIFY2(!tooltip.contains(QChar(0x1B)) && !tooltip.contains(QChar(0x07)),
                 qPrintable(tooltip));
    }

    // Closing while a large file goes up ends the upload and waits for it.
    void closeDuringUploadCancels() {
        const std::string folder = m_pScratch->Path("large");
        fs::create_directories(folder);
        const int fd = ::open((folder + "/large.bin").c_str(), O_CREAT | O_WRONLY, 0644);
        QVERIFY(fd >= 0);
        // Gives the file a size of 8 GiB without writing its data, so it is made at once but takes
        // long enough to send that the upload is still going on at the close.
        QCOMPARE(::ftruncate(fd, off_t(8) << 30), 0);
        ::close(fd);
        // Held by pointer so that the test can destroy the dialog itself right after the cancelled
        // upload, while the server is still running.
        auto dlg = std::make_unique<CSkyferryDlg>();
        dlg->OnInitDialog();
        dlg->show();
        Fill(*dlg, folder, QString());
        QTest::mouseClick(dlg->m_btnStart, Qt::LeftButton);
        // Waits for the connection, so that the close meets a running session and not an attempt
        // to connect.
        QTRY_VERIFY_WITH_TIMEOUT(Status(*dlg) == QString(g_strConnected), 30000);
        dlg->close();
        // Checked without waiting: close must not return before the upload has ended.
        QVERIFY(!dlg->IsUploading());
        QVERIFY(Status(*dlg) != QString(g_strTransferComplete));
        dlg.reset();
    }

    // The dialog trusts what the command line's upload trusts.
    void certificatesFromTheEnvironment() {
        ::setenv("GALVISTA_FTP_CA_FILE", "/etc/galvista/ca.pem", 1);
        // The constructor reads the variable, so it has to be set before this line and can be
        // removed right after, which keeps it from the other tests. Only the text is compared, so
        // the file need not exist.
        const CSkyferryDlg dlg;
        ::unsetenv("GALVISTA_FTP_CA_FILE");
        QCOMPARE(dlg.m_settings.m_strCaFile, std::string("/etc/galvista/ca.pem"));
    }

    void aboutInTheContextMenu() {
        CSkyferryDlg dlg;
        // With this policy Qt builds the context menu from the widget's own actions, so the list
        // checked next is the whole menu.
        QCOMPARE(dlg.contextMenuPolicy(), Qt::ActionsContextMenu);
        QCOMPARE(dlg.actions().size(), 1);
        QCOMPARE(dlg.actions().front()->text(), QString("&About Skyferry..."));
        // Triggers the action directly, because opening the menu would wait for a user. The
        // handler from init catches the box that follows.
        dlg.actions().front()->trigger();
        QCOMPARE(m_arrMessages.size(), std::size_t(1));
        QVERIFY(m_arrMessages[0].m_strText.startsWith("Skyferry"));
    }
};

// Makes the main function that creates the application and runs the slots. The class with Q_OBJECT
// is declared in a .cpp file, so its generated moc code has to be included after it.
QTEST_MAIN(SkyferryDialogTest)
#include "dialog_test.moc"
