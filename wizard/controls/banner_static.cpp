// SPDX-License-Identifier: GPL-3.0-or-later
#include "wizard/controls/banner_static.h"

#include "wizard/controls/artwork.h"

// Shows the banner picture in a label, aligned to the top left, with an accessible name for screen
// readers.
CBannerStatic::CBannerStatic(QWidget* parent) : QLabel(parent) {
    setPixmap(ArtworkPixmap(QStringLiteral("banner.png"), QSize(440, 59), this));
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setAccessibleName(QStringLiteral("GalvistaHTML"));
}
