// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One page of a wizard sheet, with the hooks the sheet calls: OnInitDialog once before the
// first activation, OnSetActive on every activation, OnKillActive before the page is left,
// OnWizardNext / OnWizardBack (0 to move, -1 to stay) and OnWizardFinish (FALSE keeps the
// wizard open). Overrides call the base at the point the page wants the framework's part.

#include "gui/sheet/data_exchange.h"
#include "platform/drawing/win_types.h"

#include <QWidget>

class CPropertySheetExt;

class CPropertyPageExt : public QWidget {
    Q_OBJECT

  public:
    explicit CPropertyPageExt(QWidget* parent = nullptr);

    // Copies the members into the controls.
    virtual BOOL OnInitDialog();
    // Copies the members into the controls, except on the first activation, where
    // OnInitDialog did.
    virtual BOOL OnSetActive();
    // Copies the controls into the members with validation; FALSE keeps the page.
    virtual BOOL OnKillActive();
    virtual int OnWizardNext() { return 0; }
    virtual int OnWizardBack() { return 0; }
    virtual BOOL OnWizardFinish() { return TRUE; }
    // F1: the sheet's help.
    virtual void WinHelp();

    // TRUE: controls into members (validated); FALSE: members into controls.
    BOOL UpdateData(BOOL saveAndValidate = TRUE);

    // While members are copied into the controls, the controls' change notifications are not
    // acted on; a page that needs a change step runs it itself afterwards.
    bool IsUpdatingData() const { return m_nUpdatingData > 0; }

    CPropertySheetExt* GetSheet() const { return m_pSheet; }
    bool IsInitialized() const { return m_bInitialized; }

  protected:
    // The members exchanged with the controls; returns false when a value failed.
    virtual bool DoDataExchange(CDataExchange& dx);

  private:
    friend class CPropertySheetExt;
    CPropertySheetExt* m_pSheet = nullptr;
    bool m_bInitialized = false;
    bool m_bFirstSetActive = true;
    int m_nUpdatingData = 0;
};
