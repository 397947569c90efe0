// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Skyferry's dialog: the folder, server, login and subfolder boxes, Start, the status line and
// the progress bar. The upload runs on a worker thread that reaches the controls only through
// its posts and its one question; closing the dialog cancels it and waits for it first.

#include "ftp/ftp_session.h"
#include "gui/desktop/gui_worker.h"

#include <QDialog>
#include <stop_token>
#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

class CSkyferryDlg : public QDialog {
    Q_OBJECT

  public:
    explicit CSkyferryDlg(QWidget* parent = nullptr);
    ~CSkyferryDlg() override;

    // Fills the controls from the members.
    void OnInitDialog();
    // Members from the boxes (true) or boxes from the members (false).
    void UpdateData(bool bSaveAndValidate);
    void OnBrowse();
    void OnStart();
    void OnAbout();
    // In the order the controls are listed; the status line, heading and Close stay enabled.
    void EnableControls(bool bEnable);
    bool IsUploading() const { return m_worker.IsRunning(); }

    // Where certificates come from (tests bring their own CA) and how long an active data
    // connection may take.
    CFtpSessionSettings m_settings;

    QString m_strUploadFolder;
    QString m_strServer;
    QString m_strLogin;
    QString m_strPassword; // typed into its box; the upload takes it and wipes this copy
    QString m_strSubfolder;
    bool m_bChangedOnly = true; // send only what changed since the last upload
    QString m_strStatus;

    QLabel* m_wndStatus;
    QLabel* m_wndSecurity; // whether the connection is encrypted; empty until logged in
    QProgressBar* m_wndProgress;
    QPushButton* m_btnStart;

  public slots:
    void done(int result) override;

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    friend class CDialogTransferEvents;
    void TransferThreadProc(struct CTransferRequest& request, const std::stop_token& stop);
    void ShowStatus(const QString& text);
    void ShowProgress(int position, int range);
    void ShowEncryption(EEncryption encryption);
    // The status line's tooltip names the files that failed and the links not followed.
    void ShowRunDetails(const std::vector<std::string>& failed,
                        const std::vector<std::string>& skipped);
    // Cancels a running upload and waits for its thread.
    void StopUpload();

    QLineEdit* m_editFolder;
    QLineEdit* m_editServer;
    QLineEdit* m_editLogin;
    QLineEdit* m_editPassword;
    QLineEdit* m_editSubfolder;
    QCheckBox* m_chkChangedOnly;
    QPushButton* m_btnBrowse;
    QLabel* m_labels[4];
    CGuiWorker m_worker;
};
