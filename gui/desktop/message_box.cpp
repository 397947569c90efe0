// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/desktop/message_box.h"

namespace {

// Keeps one handler for the whole process, empty until set, in front of the real boxes:
// ShowMessageBox lets it answer when there is one and otherwise runs a modal QMessageBox, so a
// handler change affects the next box.
CMessageBoxHandler& Handler() {
    static CMessageBoxHandler g_handler;
    return g_handler;
}

} // namespace

QMessageBox::StandardButton ShowMessageBox(QWidget* owner, const QString& text,
                                           const QString& caption, QMessageBox::Icon icon,
                                           QMessageBox::StandardButtons buttons) {
    if (Handler())
        return Handler()(CMessageBoxRequest{owner, text, caption, icon, buttons});
    QMessageBox box(icon, caption, text, buttons, owner);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

void SetMessageBoxHandler(CMessageBoxHandler handler) {
    Handler() = std::move(handler);
}
