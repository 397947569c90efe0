// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Page 0: the welcome picture, with the version in a hidden label.

#include "gui/sheet/property_page_ext.h"

class COverlayLabelStatic;
class CWelcomePictureStatic;

class CAlbumateFirst : public CPropertyPageExt {
    Q_OBJECT

  public:
    explicit CAlbumateFirst(QWidget* parent = nullptr);

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;

    CWelcomePictureStatic* m_wndPicture;
    COverlayLabelStatic* m_wndVersion;
};

// "Version 3.70".
QString VersionText();
