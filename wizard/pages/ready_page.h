// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Page 8: ready to publish; Next starts the run.

#include "gui/sheet/property_page_ext.h"

class CLogoLinkStatic;

class CAlbumateBeforeProgress : public CPropertyPageExt {
    Q_OBJECT

  public:
    explicit CAlbumateBeforeProgress(QWidget* parent = nullptr);

    BOOL OnSetActive() override;

    CLogoLinkStatic* m_wndLogo;
};
