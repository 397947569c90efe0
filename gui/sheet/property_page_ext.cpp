// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/sheet/property_page_ext.h"

#include "gui/sheet/property_sheet_ext.h"

// Fills a page's controls from its members when the sheet activates it and reads them back when it
// is left, both through UpdateData and the page's DoDataExchange.
CPropertyPageExt::CPropertyPageExt(QWidget* parent) : QWidget(parent) {}

BOOL CPropertyPageExt::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

BOOL CPropertyPageExt::OnSetActive() {
    if (m_bFirstSetActive)
        m_bFirstSetActive = false;
    else
        UpdateData(FALSE);
    return TRUE;
}

BOOL CPropertyPageExt::OnKillActive() {
    return UpdateData(TRUE);
}

void CPropertyPageExt::WinHelp() {
    if (m_pSheet)
        m_pSheet->WinHelp();
}

BOOL CPropertyPageExt::UpdateData(BOOL saveAndValidate) {
    CDataExchange dx(this, saveAndValidate != FALSE);
    // A count, not a flag: after a nested UpdateData, IsUpdatingData stays true until the outer
    // one returns.
    ++m_nUpdatingData;
    const bool exchanged = DoDataExchange(dx);
    --m_nUpdatingData;
    return exchanged ? TRUE : FALSE;
}

bool CPropertyPageExt::DoDataExchange(CDataExchange&) {
    return true;
}
