// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A wizard: a dialog with a stack of pages and the buttons Back, Next, Finish and Cancel.
// Unlike QWizard, every activation of a page (also by Back) runs its OnSetActive, and a page
// can refuse both Next and Back.

#include "platform/drawing/win_types.h"

#include <QDialog>
#include <vector>

class CPropertyPageExt;
class QPushButton;
class QStackedWidget;

// Flags of SetWizardButtons.
inline constexpr DWORD PSWIZB_BACK = 1;
inline constexpr DWORD PSWIZB_NEXT = 2;
inline constexpr DWORD PSWIZB_FINISH = 4;

// Buttons of PressButton.
inline constexpr int PSBTN_BACK = 0;
inline constexpr int PSBTN_NEXT = 1;
inline constexpr int PSBTN_FINISH = 2;
inline constexpr int PSBTN_CANCEL = 5;

class CPropertySheetExt : public QDialog {
    Q_OBJECT

  public:
    CPropertySheetExt(const QString& caption, QWidget* parent = nullptr, int startPage = 0);

    // Pages are owned by the caller (the derived sheet holds them by value).
    void AddPage(CPropertyPageExt* page);
    int GetPageCount() const { return static_cast<int>(m_arrPages.size()); }
    CPropertyPageExt* GetPage(int index) const;
    CPropertyPageExt* GetActivePage() const;
    int GetActiveIndex() const { return m_nActive; }

    // Takes effect after the current handler has returned; callable from any thread.
    void SetWizardButtons(DWORD flags);
    // Leaves the current page (which may refuse) and activates the page with that index.
    BOOL SetActivePage(int index);
    // As if the user pressed the button.
    void PressButton(int button);

    // The program's help; F1 reaches it through the active page's WinHelp.
    virtual void WinHelp() {}

    // Activates the start page (once) and runs the sheet modally.
    int DoModal();
    // Activates the start page, when no page is active yet.
    void ActivateStartPage();

    QPushButton* BackButton() const { return m_pBack; }
    QPushButton* NextButton() const { return m_pNext; }
    QPushButton* FinishButton() const { return m_pFinish; }
    QPushButton* CancelButton() const { return m_pCancel; }

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void OnBack();
    void OnNext();
    void OnFinish();
    void ApplyWizardButtons(DWORD flags);
    // Runs OnInitDialog the first time, then OnSetActive.
    void Activate(int index);
    // The page's first control that takes Tab, else Next or Finish.
    void FocusFirstInput();

    std::vector<CPropertyPageExt*> m_arrPages;
    QStackedWidget* m_pStack;
    QPushButton* m_pBack;
    QPushButton* m_pNext;
    QPushButton* m_pFinish;
    QPushButton* m_pCancel;
    int m_nStartPage;
    int m_nActive = -1;
};
