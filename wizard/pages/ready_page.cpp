// SPDX-License-Identifier: GPL-3.0-or-later
#include "wizard/pages/ready_page.h"

#include "gui/controls/banner_static.h"
#include "gui/controls/logo_link_static.h"
#include "gui/sheet/property_sheet_ext.h"
#include "wizard/pages/maker_credits.h"

#include <QLabel>
#include <QVBoxLayout>

// Shows a fixed text as the last halt before the run, with a banner, the logo with the maker's
// credits and an invitation below. The page holds no settings and exchanges no data; its one
// action is to offer both Back and Next when it becomes active.
CAlbumateBeforeProgress::CAlbumateBeforeProgress(QWidget* parent)
    : CPropertyPageExt(parent), m_wndLogo(new CLogoLinkStatic(this)) {
    auto* text = new QLabel(tr("GalvistaHTML is ready to process your images. Press \"Next\" "
                               "button to start.\n\nThe conversion process might take several "
                               "minutes if you selected many images for conversion."),
                            this);
    text->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new CBannerStatic(this));
    layout->addSpacing(6);
    layout->addWidget(text);
    layout->addStretch(1);
    layout->addLayout(MakerCredits(m_wndLogo, this));
    layout->addStretch(1);
    layout->addWidget(MakerInvitation(this));
}

BOOL CAlbumateBeforeProgress::OnSetActive() {
    // The buttons belong to the sheet, so without this call the state set by another page would
    // remain.
    GetSheet()->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    return CPropertyPageExt::OnSetActive();
}
