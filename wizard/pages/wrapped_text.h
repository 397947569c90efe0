// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A page's explanatory text: a label that wraps within the page's width.

#include <QLabel>

inline QLabel* WrappedText(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}
