// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Page 10: open the result or upload it, and publish again.

#include "wizard/framework/property_page_ext.h"

class CAlbumateFinish : public CPropertyPageExt {
    Q_OBJECT

  public:
    explicit CAlbumateFinish(QWidget* parent = nullptr);
};
