// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/controls/banner_static.h"

#include "gui/desktop/artwork.h"

// Shows the banner artwork, laid out for 440 by 59, and gives assistive tools a name for it.
CBannerStatic::CBannerStatic(QWidget* parent) : QLabel(parent) {
    setPixmap(ArtworkPixmap(QStringLiteral("banner.png"), QSize(440, 59), this));
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setAccessibleName(QStringLiteral("GalvistaHTML"));
}
