// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/controls/overlay_label_static.h"

// Leaves its background unpainted so the parent shows through, and on each show rises above its
// siblings before QLabel handles the event.
COverlayLabelStatic::COverlayLabelStatic(QWidget* parent) : QLabel(parent) {
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
}

void COverlayLabelStatic::showEvent(QShowEvent* event) {
    raise();
    move(0, 0);
    QLabel::showEvent(event);
}
