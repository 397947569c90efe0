// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The maker's logo at its own size in the top-left corner; a click, or Space when it has the
// keyboard focus, opens the maker's home page.

#include <QLabel>

class CLogoLinkStatic : public QLabel {
    Q_OBJECT

  public:
    explicit CLogoLinkStatic(QWidget* parent = nullptr);

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};
