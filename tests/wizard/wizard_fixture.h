// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A wizard in a sandbox: its own profile, program folder and work folder, message boxes,
// choosers and the desktop answered by the test. Test classes register themselves and one
// main runs them all.

#include "gui/desktop/common_dialogs.h"
#include "gui/desktop/desktop_shell.h"
#include "gui/desktop/message_box.h"
#include "wizard/albumate_app.h"
#include "wizard/albumate_sheet.h"

#include <QAbstractButton>
#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CWizardFixture {
  public:
    CWizardFixture();
    ~CWizardFixture();

    // Builds the application object and the sheet, shows it and activates the welcome page.
    void Start();
    // Ends the program run and starts a second one with the same profile.
    void Restart();
    void Stop();
    // Lets posted work (the wizard buttons) take effect.
    static void Settle();

    CAlbumateApp& App() { return *m_pApp; }
    CAlbumateSheet& Sheet() { return *m_pSheet; }
    int ActivePage() const { return m_pSheet->GetActiveIndex(); }
    bool BackEnabled() const;
    bool NextEnabled() const;
    bool FinishShown() const;
    // Clicks the button, as the user would, and lets the result settle.
    static void Click(QAbstractButton* button);
    // Replaces what a text box holds by typing, as the user would.
    static void Retype(QWidget* edit, const QString& text);
    void Next();
    void Back();
    void Finish();
    // Activates a page directly, as a page switch of the sheet does.
    void ShowPage(int index);

    // Paths inside the sandbox.
    QString ProgramFolder() const;
    QString Work(const QString& relative = {}) const;
    // Creates a folder (and its parents) in the work folder; returns its path.
    QString MakeFolder(const QString& relative) const;
    // A style folder in the program folder, optionally with a background picture.
    QString MakeStyle(const QString& folderName, bool withBackground = false) const;
    // A solid-colour picture; the format follows the suffix.
    static QString MakeImage(const QString& path, int width, int height, QColor color = Qt::red);

    // What the program showed or asked of the desktop.
    std::vector<CMessageBoxRequest> m_arrMessages;
    std::vector<CShellRequest> m_arrShell;
    // Answers, taken in order; an empty queue answers a box with its first button and a
    // chooser with Cancel, as do an empty path and an invalid colour.
    std::deque<QMessageBox::StandardButton> m_queueAnswers;
    std::deque<QString> m_queueFolders;
    std::deque<QString> m_queueFiles;
    std::deque<QColor> m_queueColors;
    std::vector<QString> m_arrFileFilters;
    std::vector<QColor> m_arrColorPresets;

    QString LastMessage() const {
        return m_arrMessages.empty() ? QString() : m_arrMessages.back().m_strText;
    }

  private:
    QTemporaryDir m_dirRoot;
    std::unique_ptr<CAlbumateApp> m_pApp;
    std::unique_ptr<CAlbumateSheet> m_pSheet;
};

// Registration of the test classes of one test program.
std::vector<std::function<std::unique_ptr<QObject>()>>& WizardTestRegistry();
#define GALVISTA_WIZARD_TEST(Class)                                                                \
    static const bool g_b##Class##Registered =                                                     \
        (WizardTestRegistry().push_back([] { return std::make_unique<Class>(); }), true)
