// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A text label that does not erase what lies under it and, when shown, moves itself above
// its siblings at its parent's top-left corner.

#include <QLabel>

class COverlayLabelStatic : public QLabel {
    Q_OBJECT

  public:
    explicit COverlayLabelStatic(QWidget* parent = nullptr);

  protected:
    void showEvent(QShowEvent* event) override;
};
