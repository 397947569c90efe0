// SPDX-License-Identifier: GPL-3.0-or-later
#include "skyferry/skyferry_dlg.h"

#include "ftp/transfer.h"
#include "ftp/trusted_certificates.h"
#include "galvista_version.h"
#include "gui/desktop/artwork.h"
#include "gui/desktop/common_dialogs.h"
#include "gui/desktop/message_box.h"
#include "platform/files/printable_name.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

namespace {

// The bar keeps 16-bit ranges.
constexpr int kMaxRange = 65535;

QFrame* Separator(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// The object name lets a box be found with findChild, so renaming one breaks such lookups.
QLineEdit* Box(QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

std::string ToStd(const QString& text) {
    return text.toUtf8().toStdString();
}

} // namespace

// The worker's view of the dialog: updates are posted without waiting; only the question waits
// for its answer from the user-interface thread.
class CDialogTransferEvents : public ITransferEvents {
  public:
    // Lives on the worker's stack in TransferThreadProc and may be gone before a posted update
    // runs. The posted lambdas therefore capture the dialog's address and plain values, not this
    // object.
    explicit CDialogTransferEvents(CSkyferryDlg& dlg) : m_dlg(dlg) {}

    void SetStatus(const std::string& text) override {
        const QString status = QString::fromStdString(PrintableStatus(text));
        m_dlg.m_worker.PostLatest(kStatusUpdate,
                                  [dlg = &m_dlg, status] { dlg->ShowStatus(status); });
    }
    void SetProgress(int position, int range) override {
        m_dlg.m_worker.PostLatest(kProgressUpdate, [dlg = &m_dlg, position, range] {
            dlg->ShowProgress(position, range);
        });
    }
    void SetEncryption(EEncryption encryption) override {
        m_dlg.m_worker.Post([dlg = &m_dlg, encryption] { dlg->ShowEncryption(encryption); });
    }
    bool AskCreateSubfolder() override {
        // Starts as No, so the answer is Yes only if the user pressed that button. The local can
        // be captured by reference because Call returns only after the question is answered.
        bool yes = false;
        m_dlg.m_worker.Call([this, &yes] {
            yes = ShowMessageBox(&m_dlg, QString::fromLatin1(g_strAskCreateSubfolder),
                                 QStringLiteral("Warning"), QMessageBox::Warning,
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
        });
        return yes;
    }
    void Disconnected() override {
        m_dlg.m_worker.Post([dlg = &m_dlg] {
            dlg->m_btnStart->setEnabled(true);
            dlg->EnableControls(true);
        });
    }

  private:
    // Only the latest status and progress matter while the upload goes on.
    static constexpr int kStatusUpdate = 0;
    // Must differ from kStatusUpdate, or a progress update would take the place of a waiting
    // status text.
    static constexpr int kProgressUpdate = 1;
    CSkyferryDlg& m_dlg;
};

// Builds the controls, lays them out and connects them, but does not copy the members into them;
// that is left to OnInitDialog. Until then the changed-only box is unchecked although
// m_bChangedOnly is true. The dialog is the parent of the widgets and deletes them.
CSkyferryDlg::CSkyferryDlg(QWidget* parent)
    : QDialog(parent), m_wndStatus(new QLabel(this)), m_wndSecurity(new QLabel(this)),
      m_wndProgress(new QProgressBar(this)), m_btnStart(new QPushButton(tr("S&tart"), this)),
      m_editFolder(Box(this, "uploadFolder")), m_editServer(Box(this, "server")),
      m_editLogin(Box(this, "login")), m_editPassword(Box(this, "password")),
      m_editSubfolder(Box(this, "subfolder")),
      m_chkChangedOnly(new QCheckBox(tr("Upload c&hanged files only"), this)),
      m_btnBrowse(new QPushButton(tr("&Browse"), this)) {
    setWindowTitle(QStringLiteral("Skyferry"));
    setWindowIcon(ProgramIcon());
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    m_editPassword->setEchoMode(QLineEdit::Password);
    m_btnStart->setObjectName(QStringLiteral("start"));
    m_chkChangedOnly->setObjectName(QStringLiteral("changedOnly"));
    m_chkChangedOnly->setAccessibleName(tr("Upload changed files only"));
    m_chkChangedOnly->setToolTip(
        tr("Sends only the files that changed since the last upload into this folder and "
           "deletes there the files of earlier uploads that are gone from the folder"));
    m_btnBrowse->setObjectName(QStringLiteral("browse"));
    m_wndStatus->setObjectName(QStringLiteral("status"));
    // Status lines can contain file names. On automatic detection the label would render a text
    // that looks like HTML as markup.
    m_wndStatus->setTextFormat(Qt::PlainText);
    m_wndStatus->setWordWrap(true);
    m_wndStatus->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // An error line names two paths: room for three lines, and long paths must not widen
    // the dialog (the tooltip holds the whole text).
    m_wndStatus->setMinimumHeight(3 * fontMetrics().lineSpacing() + 6);
    m_wndStatus->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Read from the environment once, here. The settings are used only when an upload runs, so a
    // caller can still replace them after construction.
    m_settings.m_strCaFile = TrustedCaFileFromEnvironment();
    m_settings.m_strSshFolder = SshFolderFromEnvironment();
    m_wndSecurity->setObjectName(QStringLiteral("security"));
    m_wndSecurity->setTextFormat(Qt::PlainText);
    m_wndSecurity->setWordWrap(true);
    m_wndProgress->setObjectName(QStringLiteral("progress"));
    m_wndProgress->setTextVisible(false);
    m_wndProgress->setRange(0, 100);
    m_wndProgress->setValue(0);
    auto* close = new QPushButton(tr("&Close"), this);
    close->setObjectName(QStringLiteral("close"));
    close->setDefault(true); // Enter ends the dialog, as Close does

    const char* labels[4] = {"FTP &server ftp://", "&Login:", "&Password:", "FTP s&ubfolder:"};
    QLineEdit* buddies[4] = {m_editServer, m_editLogin, m_editPassword, m_editSubfolder};
    // The index ties a caption to its box, so both arrays need the same order: 3 is the subfolder
    // caption and m_editSubfolder. As the buddy, the box gets the focus when the caption's Alt key
    // is pressed. The grid below places the captions by these same indices, with 3 to the left of
    // 2.
    for (int i = 0; i < 4; ++i) {
        m_labels[i] = new QLabel(QString::fromLatin1(labels[i]), this);
        m_labels[i]->setBuddy(buddies[i]);
    }
    auto* heading = new QLabel(
        QStringLiteral("Choise  a source folder for transfer files from this folder to FTP folder"),
        this);

    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(m_editFolder, 1);
    folderRow->addWidget(m_btnBrowse);
    auto* account = new QGridLayout;
    account->addWidget(m_labels[0], 0, 0);
    account->addWidget(m_editServer, 0, 1);
    account->addWidget(m_labels[1], 0, 2);
    account->addWidget(m_editLogin, 0, 3);
    account->addWidget(m_labels[3], 1, 0);
    account->addWidget(m_editSubfolder, 1, 1);
    account->addWidget(m_labels[2], 1, 2);
    account->addWidget(m_editPassword, 1, 3);
    // Row 2, from column 1 across three columns: the check box lines up with the boxes and leaves
    // the caption column empty.
    account->addWidget(m_chkChangedOnly, 2, 1, 1, 3);
    // Spare width is shared 5 to 2 between the server and subfolder column and the login and
    // password column.
    account->setColumnStretch(1, 5);
    account->setColumnStretch(3, 2);
    auto* startRow = new QHBoxLayout;
    startRow->addWidget(m_btnStart, 0, Qt::AlignTop);
    startRow->addWidget(m_wndStatus, 1);
    auto* closeRow = new QHBoxLayout;
    closeRow->addStretch(1);
    closeRow->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addLayout(folderRow);
    layout->addWidget(Separator(this));
    layout->addLayout(account);
    layout->addLayout(startRow);
    layout->addWidget(m_wndSecurity);
    layout->addWidget(m_wndProgress);
    layout->addWidget(Separator(this));
    layout->addLayout(closeRow);
    // Measured from the heading in the current font, so the minimum width grows with larger fonts.
    setMinimumWidth(fontMetrics().horizontalAdvance(heading->text()) + 80);
    m_editFolder->setAccessibleName(tr("Source folder"));
    // Tab reads the dialog as it is laid out, row by row.
    QWidget* const order[] = {m_editFolder,     m_btnBrowse,     m_editServer,
                              m_editLogin,      m_editSubfolder, m_editPassword,
                              m_chkChangedOnly, m_btnStart,      close};
    // Each step links a control to the one before it, hence the start at 1: nine controls need
    // eight links.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    auto* about = new QAction(QStringLiteral("&About Skyferry..."), this);
    about->setObjectName(QStringLiteral("about"));
    addAction(about);
    // With this policy a right click shows the actions added to the dialog itself, so addAction is
    // enough to offer the About entry.
    setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(about, &QAction::triggered, this, &CSkyferryDlg::OnAbout);
    connect(m_btnBrowse, &QPushButton::clicked, this, &CSkyferryDlg::OnBrowse);
    connect(m_btnStart, &QPushButton::clicked, this, &CSkyferryDlg::OnStart);
    // reject leads to done, which stops a running upload before the dialog closes.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

CSkyferryDlg::~CSkyferryDlg() {
    // The worker uses this dialog and its settings by reference, so its thread must have ended
    // before any member is destroyed. This also covers a dialog destroyed without having been
    // closed.
    StopUpload();
    m_editPassword->clear();
}

void CSkyferryDlg::OnInitDialog() {
    UpdateData(false);
}

// Pairs boxes and members by index, so a new text field needs an entry at the same place in both
// arrays and a higher count. The status goes only from member to label, as the user cannot edit
// it.
void CSkyferryDlg::UpdateData(bool bSaveAndValidate) {
    QLineEdit* boxes[5] = {m_editFolder, m_editServer, m_editLogin, m_editPassword,
                           m_editSubfolder};
    QString* members[5] = {&m_strUploadFolder, &m_strServer, &m_strLogin, &m_strPassword,
                           &m_strSubfolder};
    for (int i = 0; i < 5; ++i) {
        if (bSaveAndValidate)
            *members[i] = boxes[i]->text();
        else
            boxes[i]->setText(*members[i]);
    }
    if (bSaveAndValidate)
        m_bChangedOnly = m_chkChangedOnly->isChecked();
    else
        m_chkChangedOnly->setChecked(m_bChangedOnly);
    if (!bSaveAndValidate)
        ShowStatus(m_strStatus);
}

void CSkyferryDlg::OnBrowse() {
    const std::optional<QString> folder = ChooseFolder(
        this, QStringLiteral("Choice source folder which you will upload to your FTP site."),
        m_editFolder->text());
    // Cancelled: the box and the member keep what they had.
    if (!folder)
        return;
    m_strUploadFolder = *folder;
    m_editFolder->setText(m_strUploadFolder);
}

void CSkyferryDlg::OnStart() {
    // Disconnected enables Start again while the worker may still be finishing, so a click can
    // arrive before the thread has ended. It then does nothing.
    if (IsUploading())
        return;
    UpdateData(true);
    // The request has to outlive this method. The lambda given to the worker holds a share of it,
    // and the upload reads these copies, not the members or boxes.
    auto request = std::make_shared<CTransferRequest>();
    request->m_strUploadFolder = ToStd(m_strUploadFolder);
    request->m_strServer = ToStd(m_strServer);
    request->m_strLogin = ToStd(m_strLogin);
    QByteArray password = m_strPassword.toUtf8();
    request->m_strPassword.assign(password.constData(), static_cast<std::size_t>(password.size()));
    password.fill('\0');
    m_strPassword.fill(QChar(u'\0'));
    // The box keeps its text, so the next Start reads the password again through UpdateData(true).
    // UpdateData(false) after this point would empty the box.
    m_strPassword.clear();
    request->m_strSubfolder = ToStd(m_strSubfolder);
    request->m_bChangedOnly = m_bChangedOnly;
    EnableControls(false);
    m_btnStart->setEnabled(false);
    ShowProgress(0, 0); // nothing of this upload done yet
    // Removes the previous run's answer, which would otherwise stand until this connection reports
    // its own.
    m_wndSecurity->clear();
    // Comes last, so that the worker's first posts find the controls already set for this run.
    m_worker.Start([this, request](std::stop_token stop) { TransferThreadProc(*request, stop); });
}

// Runs on the worker thread and so touches no control directly. Transfer learns of a cancel by
// calling the lambda, which reads the stop token.
void CSkyferryDlg::TransferThreadProc(CTransferRequest& request, const std::stop_token& stop) {
    CDialogTransferEvents events(*this);
    const CTransferOutcome outcome =
        Transfer(request, m_settings, events, [&stop] { return stop.stop_requested(); });
    // The lists are copied into the post because the outcome ends with this method. With both
    // empty nothing is posted, and the tooltip stays the plain status text.
    if (!outcome.m_arrFailedFiles.empty() || !outcome.m_arrSkippedLinks.empty())
        m_worker.Post([this, failed = outcome.m_arrFailedFiles,
                       skipped = outcome.m_arrSkippedLinks] { ShowRunDetails(failed, skipped); });
}

void CSkyferryDlg::OnAbout() {
    ShowMessageBox(this,
                   QStringLiteral("Skyferry %1\nUploads a folder to an FTP server.\n"
                                  "Quenbrook Software")
                       .arg(QStringLiteral(GALVISTA_VERSION)),
                   QStringLiteral("About Skyferry"), QMessageBox::Information);
}

// Start is in the list too, so this call alone decides whether a new upload can be clicked. The
// captions are listed so that they grey out with their boxes.
void CSkyferryDlg::EnableControls(bool bEnable) {
    QWidget* controls[] = {m_editFolder,    m_btnBrowse,     m_editServer, m_editLogin,
                           m_editPassword,  m_editSubfolder, m_btnStart,   m_labels[0],
                           m_labels[1],     m_labels[2],     m_labels[3],  m_wndProgress,
                           m_chkChangedOnly};
    for (QWidget* control : controls)
        control->setEnabled(bEnable);
}

// The text is kept in m_strStatus as well, because UpdateData(false) and ShowRunDetails read it
// from there.
void CSkyferryDlg::ShowStatus(const QString& text) {
    m_strStatus = text;
    m_wndStatus->setText(text);
    m_wndStatus->setToolTip(text);
}

void CSkyferryDlg::ShowProgress(int position, int range) {
    // An empty range would turn the bar into a busy indicator: no files is an empty bar.
    const int shown = std::clamp(range, 1, kMaxRange);
    // The range must be set first, as the bar ignores a value outside its current range. Position
    // 50000 of 100000 gives shown 65535 and value 32767; the product, 3276750000, exceeds an int,
    // hence the long long. A range of 0 gives shown 1 and value 0.
    m_wndProgress->setRange(0, shown);
    m_wndProgress->setValue(
        range > 0 ? static_cast<int>(static_cast<long long>(position) * shown / range) : 0);
}

// An enumerator without a case here would leave the label as OnStart left it, empty.
void CSkyferryDlg::ShowEncryption(EEncryption encryption) {
    switch (encryption) {
    case EEncryption::kTls:
        m_wndSecurity->setText(QStringLiteral("Encrypted (TLS)"));
        break;
    case EEncryption::kSsh:
        m_wndSecurity->setText(QStringLiteral("Encrypted (SSH)"));
        break;
    case EEncryption::kNone:
        m_wndSecurity->setText(QStringLiteral("Not encrypted: the password was sent in clear"));
        break;
    }
}

// Starts from the current status, so the last status must be shown before this runs. A later
// ShowStatus replaces the tooltip, lists included.
void CSkyferryDlg::ShowRunDetails(const std::vector<std::string>& failed,
                                  const std::vector<std::string>& skipped) {
    QString details = m_strStatus;
    auto list = [&details](const char* heading, const std::vector<std::string>& names) {
        // An empty list adds no heading either. One failed file "a.htm" adds the line "Failed
        // files:" and below it the indented name.
        if (names.empty())
            return;
        details += QLatin1Char('\n') + QLatin1String(heading);
        for (const std::string& name : names)
            details += QStringLiteral("\n    ") + QString::fromStdString(PrintableName(name));
    };
    list("Failed files:", failed);
    list("Links not followed:", skipped);
    m_wndStatus->setToolTip(details);
}

void CSkyferryDlg::StopUpload() {
    m_worker.Stop();
}

void CSkyferryDlg::done(int result) {
    // Accepting, rejecting and Escape all pass through done, so the thread has ended before exec
    // returns.
    StopUpload();
    QDialog::done(result);
}

// Reached from the window's own close button. The base class then goes on to reject and done, and
// the destructor stops once more, so stopping has to work when no upload is running.
void CSkyferryDlg::closeEvent(QCloseEvent* event) {
    StopUpload();
    QDialog::closeEvent(event);
}
