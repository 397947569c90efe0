// SPDX-License-Identifier: GPL-3.0-or-later
#include "wizard/controls/banner_static.h"

CBannerStatic::CBannerStatic(QWidget* parent) : QLabel(parent) {
    setPixmap(QPixmap(QStringLiteral(":/galvista/banner.png")));
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setAccessibleName(QStringLiteral("GalvistaHTML"));
}
