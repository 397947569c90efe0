// SPDX-License-Identifier: GPL-3.0-or-later
#include "wizard/framework/limited_text_edit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>

// Holds a plain text box to a maximum number of characters by measuring typed keys and pasted or
// dropped text before they reach the document. Both paths count the selected text as free room,
// because the new text replaces it, and beep when something does not fit. A maximum of zero or
// less means no limit.
CLimitedTextEdit::CLimitedTextEdit(int maxChars, QWidget* parent)
    : QPlainTextEdit(parent), m_nMaxChars(maxChars) {
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
}

bool CLimitedTextEdit::Fits(qsizetype count) const {
    if (m_nMaxChars <= 0)
        return true;
    const QTextCursor cursor = textCursor();
    const qsizetype selected = cursor.selectionEnd() - cursor.selectionStart();
    // With a maximum of 10, a full box and 3 characters selected, 3 new ones fit (10 - 3 + 3) and
    // 4 do not.
    return toPlainText().size() - selected + count <= m_nMaxChars;
}

void CLimitedTextEdit::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && !(event->modifiers() & Qt::ControlModifier)) {
        event->ignore(); // the dialog presses its default button
        return;
    }
    if (enter) {
        if (Fits(1))
            insertPlainText(QStringLiteral("\n"));
        else
            QApplication::beep();
        return;
    }
    const QString text = event->text();
    // Backspace and other control characters are not printable, so they still work in a full box.
    if (!text.isEmpty() && text.at(0).isPrint() && !Fits(text.size())) {
        QApplication::beep();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void CLimitedTextEdit::insertFromMimeData(const QMimeData* source) {
    if (!source->hasText())
        return;
    QString text = source->text();
    if (m_nMaxChars > 0) {
        const QTextCursor cursor = textCursor();
        const qsizetype room = m_nMaxChars - (toPlainText().size() -
                                              (cursor.selectionEnd() - cursor.selectionStart()));
        if (room < text.size()) {
            QApplication::beep();
            text.truncate(std::max<qsizetype>(room, 0));
        }
    }
    insertPlainText(text);
}
