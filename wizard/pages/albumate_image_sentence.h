// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Page 7: the order, captions and tooltips of the pictures.

#include "wizard/framework/property_page_ext.h"

class CAlbumateImageSentence : public CPropertyPageExt {
    Q_OBJECT

  public:
    explicit CAlbumateImageSentence(QWidget* parent = nullptr);
};
