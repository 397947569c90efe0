// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Page 0: the welcome picture and the version.

#include "wizard/framework/property_page_ext.h"

class CAlbumateFirst : public CPropertyPageExt {
    Q_OBJECT

  public:
    explicit CAlbumateFirst(QWidget* parent = nullptr);
};
