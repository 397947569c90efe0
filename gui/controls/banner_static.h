// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's banner across the top of a page.

#include <QLabel>

class CBannerStatic : public QLabel {
    Q_OBJECT

  public:
    explicit CBannerStatic(QWidget* parent = nullptr);
};
