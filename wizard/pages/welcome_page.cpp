// SPDX-License-Identifier: GPL-3.0-or-later
#include "wizard/pages/welcome_page.h"

#include "gui/controls/overlay_label_static.h"
#include "gui/controls/welcome_picture_static.h"
#include "gui/sheet/property_sheet_ext.h"
#include "wizard/albumate_app.h"

#include <QVBoxLayout>

// Shows the welcome picture as the wizard's opening page and offers only Next. The version text is
// formatted with two decimals, so 3.7 gives "Version 3.70", and OnInitDialog puts it into a label
// that the constructor has hidden.
QString VersionText() {
    return QString::asprintf("Version %0.2f", g_dProgramVersion);
}

CAlbumateFirst::CAlbumateFirst(QWidget* parent)
    : CPropertyPageExt(parent), m_wndPicture(new CWelcomePictureStatic(this)),
      m_wndVersion(new COverlayLabelStatic(this)) {
    m_wndPicture->setAccessibleName(tr("Welcome to GalvistaHTML"));
    m_wndVersion->setEnabled(false);
    // The label is in no layout, so hiding it leaves no gap beside the picture.
    m_wndVersion->hide();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_wndPicture, 0, Qt::AlignLeft | Qt::AlignTop);
    layout->addStretch(1);
}

BOOL CAlbumateFirst::OnInitDialog() {
    CPropertyPageExt::OnInitDialog();
    m_wndVersion->setText(VersionText());
    return TRUE;
}

BOOL CAlbumateFirst::OnSetActive() {
    GetSheet()->SetWizardButtons(PSWIZB_NEXT);
    return CPropertyPageExt::OnSetActive();
}
