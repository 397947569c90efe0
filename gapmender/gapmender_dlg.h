// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Gapmender's dialog: the folder, the extension list, Start and the running result. The work
// runs on a worker thread; Start returns when it has ended, the window serving its events
// meanwhile.

#include "gapmender/space_cleaner.h"
#include "gui/desktop/gui_worker.h"

#include <QDialog>
#include <QString>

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
    // The work itself, on the worker thread.
    virtual CCleanStatus Clean(const std::string& folder, std::string_view extensions,
                               const CCleanObserver& observer) const;

  private:
    void UpdateData(bool bSaveAndValidate);
    void WriteProfile() const;
    void UpdateStartButton();
    void OnBrowse();
    void OnStart();
    void OnAbout();
    void CleanFolder();
    void ShowStatus(const QString& path, const CCleanStatus& status);

    QString m_strPath;
    QString m_strExtensions;
    QLineEdit* m_editPath;
    QLineEdit* m_editExtensions;
    QPlainTextEdit* m_editResult;
    QPushButton* m_btnStart;
    QPushButton* m_btnBrowse;
    QPushButton* m_btnExit;
    bool m_bCleaning = false;
    CGuiWorker m_worker;
};
