// SPDX-License-Identifier: GPL-3.0-or-later
#include "gapmender/gapmender_dlg.h"

#include "gapmender/gapmender_app.h"
#include "gapmender/gapmender_profile.h"
#include "gapmender/space_cleaner.h"
#include "gui/desktop/about_box.h"
#include "gui/desktop/common_dialogs.h"
#include "platform/files/fs_paths.h"

#include <QEventLoop>
#include <QFile>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Ties the dialog's boxes to the stored settings and to one renaming run at a time. Start copies
// the boxes into the members, stores them and runs the cleaner on a worker thread, while a nested
// event loop keeps the window alive. The worker leaves the widgets alone: it posts closures that
// show each status, and the last one also ends the nested loop. m_bCleaning keeps Start disabled
// until then.
constexpr int kMaxExtensionsLength = 1024;
// Renames go faster than the window paints: only the latest step is shown.
constexpr int kStepUpdate = 0;

QLabel* WrappedLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

// The minimum width follows the translated text in the button's own font, plus 36 pixels, so a
// long translation is not cut. The object name stays the same in every language.
QPushButton* Button(const QString& text, const char* name, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setMinimumWidth(button->fontMetrics().horizontalAdvance(text) + 36);
    return button;
}

} // namespace

// The counts are filled in the reverse of the parameter order: spaces = 2 and files = 5 give
// "Scaned files: 5" and "Found and replased spaces: 2".
QString ResultText(const QString& path, const QString& fileName, int spaces, int files) {
    return QStringLiteral(
               "Path: %1\r\nFile: %2\r\nScaned files: %3\r\nFound and replased spaces: %4")
        .arg(path, fileName)
        .arg(files)
        .arg(spaces);
}

CGapmenderDlg::CGapmenderDlg(QWidget* parent)
    : QDialog(parent), m_editPath(new QLineEdit(this)), m_editExtensions(new QLineEdit(this)),
      m_editResult(new QPlainTextEdit(this)), m_btnStart(Button(tr("Start"), "start", this)),
      m_btnBrowse(Button(tr("Browse"), "browse", this)),
      m_btnExit(Button(tr("Exit"), "exit", this)) {
    setWindowTitle(QStringLiteral("Gapmender"));
    setWindowIcon(GapmenderIcon());

    // The settings go to the members first; UpdateData(false) at the end moves them into the
    // boxes, once those are set up.
    const CGapmenderProfile profile;
    m_strPath = profile.Path();
    m_strExtensions = profile.Extensions();

    m_editPath->setObjectName(QStringLiteral("path"));
    m_editExtensions->setObjectName(QStringLiteral("extensions"));
    m_editExtensions->setMaxLength(kMaxExtensionsLength);
    m_editResult->setObjectName(QStringLiteral("result"));
    m_editResult->setReadOnly(true);
    m_editResult->setFocusPolicy(Qt::NoFocus);
    // Room for the four result lines at least; it grows with the window.
    m_editResult->setMinimumHeight(m_editResult->fontMetrics().lineSpacing() * 4 +
                                   2 * m_editResult->frameWidth() + 10);

    auto* layout = new QGridLayout(this);
    // Column 0 takes the spare width, which keeps the buttons at the right edge.
    layout->setColumnStretch(0, 1);
    layout->addWidget(
        WrappedLabel(QStringLiteral("Having SPACES in your filenames will cause problems on most "
                                    "webservers. This program removes any spaces/blanks from the "
                                    "names of your pictures.\nEXAMPLE: \"here is the photo.jpg\" "
                                    "would become \"here_is_the_photo.jpg\"."),
                     this),
        0, 0, 1, 3);
    layout->addWidget(
        WrappedLabel(QStringLiteral("Choice a folder with images and press \"Start\" button."),
                     this),
        1, 0, 1, 3);
    layout->addWidget(m_editPath, 2, 0, 1, 2);
    layout->addWidget(m_btnBrowse, 2, 2);
    layout->addWidget(
        WrappedLabel(QStringLiteral("Add or remove file extentions for include to preparation."),
                     this),
        3, 0, 1, 3);
    layout->addWidget(m_editExtensions, 4, 0, 1, 3);
    layout->addWidget(m_btnStart, 5, 1);
    layout->addWidget(m_btnExit, 5, 2);
    layout->addWidget(m_editResult, 6, 0, 1, 3);
    layout->setRowStretch(6, 1);
    setMinimumWidth(fontMetrics().averageCharWidth() * 72);
    m_editPath->setAccessibleName(tr("Folder with images"));
    m_editExtensions->setAccessibleName(tr("File extensions"));
    m_editResult->setAccessibleName(tr("Result"));
    // Tab reads the dialog as it is laid out, row by row.
    setTabOrder(m_editPath, m_btnBrowse);
    setTabOrder(m_btnBrowse, m_editExtensions);
    setTabOrder(m_editExtensions, m_btnStart);
    setTabOrder(m_btnStart, m_btnExit);
    setTabOrder(m_btnExit, m_editResult);

    for (QPushButton* button : {m_btnStart, m_btnBrowse, m_btnExit})
        button->setAutoDefault(true); // Enter on a focused button presses it
    connect(m_editPath, &QLineEdit::textChanged, this, &CGapmenderDlg::UpdateStartButton);
    connect(m_btnBrowse, &QPushButton::clicked, this, &CGapmenderDlg::OnBrowse);
    connect(m_btnStart, &QPushButton::clicked, this, &CGapmenderDlg::OnStart);
    connect(m_btnExit, &QPushButton::clicked, this, &CGapmenderDlg::reject);
    AddAboutEntry(this, tr("&About Gapmender..."), [this] { OnAbout(); });

    UpdateData(false);
    // Putting an empty path into the still empty box emits no textChanged, so the button's first
    // state has to be set here.
    UpdateStartButton();
}

void CGapmenderDlg::UpdateData(bool bSaveAndValidate) {
    if (bSaveAndValidate) {
        m_strPath = m_editPath->text();
        m_strExtensions = m_editExtensions->text();
    } else {
        m_editPath->setText(m_strPath);
        // A stored list longer than the box allows is cut here, and the next save then stores the
        // cut list.
        m_editExtensions->setText(m_strExtensions.left(kMaxExtensionsLength));
    }
}

// Stores the members, not the boxes, so UpdateData(true) has to come first, as in OnStart() and
// reject(). QSettings writes pending changes out when the local profile is destroyed.
void CGapmenderDlg::WriteProfile() const {
    CGapmenderProfile profile;
    profile.SetPath(m_strPath);
    profile.SetExtensions(m_strExtensions);
}

// Runs at each change of the path box and once more after a run. An existing "/photos" enables
// Start, while "/photos/" does not.
void CGapmenderDlg::UpdateStartButton() {
    // A path ending in a separator names no entry, the root folder included; a run under way
    // keeps Start off whatever the box says.
    const QString path = m_editPath->text();
    m_btnStart->setEnabled(!m_bCleaning && !path.isEmpty() && !path.endsWith(QLatin1Char('/')) &&
                           PathExists(QFile::encodeName(path).toStdString()));
}

// A cancelled choice leaves the box as it was; a chosen folder goes through textChanged and so
// updates Start too.
void CGapmenderDlg::OnBrowse() {
    const std::optional<QString> folder =
        ChooseFolder(this, QStringLiteral("Choose the folder containing images you wish to have "
                                          "included in the cleaning of SPACES in names"));
    if (folder)
        m_editPath->setText(*folder);
}

void CGapmenderDlg::OnStart() {
    UpdateData(true);
    WriteProfile();
    CleanFolder();
}

// During a run the dialog's exec() can return only after CleanFolder() has left its nested loop,
// which runs inside it; the request to stop keeps that wait short.
void CGapmenderDlg::reject() {
    UpdateData(true);
    WriteProfile();
    m_worker.RequestStop(); // a run under way ends after its current file
    QDialog::reject();
}

void CGapmenderDlg::keyPressEvent(QKeyEvent* event) {
    // Taken before QDialog sees it: its own handling of Enter presses the default button, which
    // may be Start here. Escape goes on to QDialog, which turns it into reject().
    if (event->modifiers() == Qt::NoModifier &&
        (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        m_worker.RequestStop();
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CGapmenderDlg::OnAbout() {
    ShowAboutBox(this, tr("About Gapmender"), GapmenderIcon(), GapmenderAboutLines());
}

CCleanStatus CGapmenderDlg::Clean(const std::string& folder, std::string_view extensions,
                                  const CCleanObserver& observer) const {
    // The leading :: picks the free function of the space cleaner; without it the name would find
    // this class's own CleanFolder(), which takes no arguments. No member is touched, as this runs
    // on the worker thread.
    return ::CleanFolder(folder, extensions, observer);
}

void CGapmenderDlg::CleanFolder() {
    UpdateData(true);
    // Set before the nested loop serves events: a change of the path box calls
    // UpdateStartButton(), which would otherwise enable Start and let a second run begin inside
    // the first.
    m_bCleaning = true;
    m_editPath->setReadOnly(true);
    m_editExtensions->setReadOnly(true);
    m_btnStart->setEnabled(false);

    // The run works on copies, since Browse stays enabled and can still change the path box
    // meanwhile.
    const QString folder = m_editPath->text();
    const std::string extensions = m_editExtensions->text().toStdString();
    QEventLoop running;
    m_worker.Start([this, folder, extensions, &running](std::stop_token stop) {
        const CCleanStatus end = Clean(QFile::encodeName(folder).toStdString(), extensions,
                                       [this, &folder, &stop](const CCleanStatus& status) {
                                           // The status is copied into the closure because the run
                                           // goes on changing its own object while the closure
                                           // waits for the window's thread.
                                           m_worker.PostLatest(kStepUpdate, [this, folder, status] {
                                               ShowStatus(folder, status);
                                           });
                                           // The cleaner ignores this answer between the renames
                                           // of one file, but a stop is not lost: the token stays
                                           // set and the cleaner asks again after that file.
                                           return !stop.stop_requested();
                                       });
        // Posted, not called directly: a quick run could finish before running.exec() begins, and
        // a quit() given that early has no effect, so the loop would wait for ever.
        m_worker.Post([this, folder, end, &running] {
            ShowStatus(folder, end);
            running.quit();
        });
    });
    running.exec();
    // The loop ends before the run only when the application quits: the run stops with it.
    m_worker.Stop();

    m_editPath->setReadOnly(false);
    m_editExtensions->setReadOnly(false);
    // Cleared before UpdateStartButton(), which would otherwise leave Start disabled after the
    // run.
    m_bCleaning = false;
    UpdateStartButton();
}

// Each call replaces the whole text. In the final status the file name holds the closing words, so
// these appear on the "File:" line.
void CGapmenderDlg::ShowStatus(const QString& path, const CCleanStatus& status) {
    QString text = ResultText(path, QFile::decodeName(status.m_strFileName.c_str()),
                              status.m_nReplacements, status.m_nFiles)
                       .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (!status.m_arrLeftAlone.empty()) {
        text += QStringLiteral("\n\nLeft as they are, the name without blanks being taken:");
        for (const std::string& name : status.m_arrLeftAlone)
            text += QStringLiteral("\n    ") + QFile::decodeName(name.c_str());
    }
    m_editResult->setPlainText(text);
}
