// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Gapmender's dialog: the folder, the extension list, Start and the running result. The work
// runs on this thread and keeps the window painting while it goes.

#include <QDialog>
#include <QElapsedTimer>
#include <QString>

struct CCleanStatus;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

inline constexpr char g_strDefaultExtensions[] = ".gif;.jpg;.jpeg;.bmp;";

// The result text for one step; lines end with "\r\n" as the program always wrote them.
QString ResultText(const QString& path, const QString& fileName, int spaces, int files);

class CGapmenderDlg : public QDialog {
    Q_OBJECT

  public:
    // Reads the folder and the extension list from the profile.
    explicit CGapmenderDlg(QWidget* parent = nullptr);

    // Exit, the close command and Escape: store the settings, stop a run, end.
    void reject() override;

  protected:
    // Enter outside a button ends the dialog without storing the settings.
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void UpdateData(bool bSaveAndValidate);
    void WriteProfile() const;
    void UpdateStartButton();
    void OnBrowse();
    void OnStart();
    void OnAbout();
    void CleanFolder();
    // Shows the step's text and lets the window paint, at most every few hundredths of a
    // second unless `force`: painting every step would take longer than the renames.
    bool ShowStatus(const QString& path, const CCleanStatus& status, bool force);

    QString m_strPath;
    QString m_strExtensions;
    QLineEdit* m_editPath;
    QLineEdit* m_editExtensions;
    QPlainTextEdit* m_editResult;
    QPushButton* m_btnStart;
    QPushButton* m_btnBrowse;
    QPushButton* m_btnExit;
    bool m_bCleaning = false;
    bool m_bStopRequested = false;
    QElapsedTimer m_timerShown;
};
