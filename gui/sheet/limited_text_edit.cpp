// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/sheet/limited_text_edit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>

// Limits what the user can put into the box by measuring the text as it will be stored, not as it
// is shown. Key presses and pasted text both ask Fits before they reach the base class's
// insertion; a key that does not fit is dropped with a beep, while a paste is cut to the part that
// fits.
CLimitedTextEdit::CLimitedTextEdit(int maxChars, QWidget* parent)
    : QPlainTextEdit(parent), m_nMaxChars(maxChars) {
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
}

qsizetype CLimitedTextEdit::StoredLength(const QString& text) {
    // A line break is kept as CR LF: two characters of the limit.
    return text.size() + text.count(QLatin1Char('\n'));
}

// The selection is subtracted because the insertion replaces it. With limit 10, "ab\ncd" counts 6;
// with "cd" selected, inserting "xyz\n" gives 6 - 2 + 5 = 9 and fits. QTextCursor marks breaks in
// a selection with U+2029, hence the replacement before counting.
bool CLimitedTextEdit::Fits(const QString& inserted) const {
    if (m_nMaxChars <= 0)
        return true;
    const QString selected =
        textCursor().selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return StoredLength(toPlainText()) - StoredLength(selected) + StoredLength(inserted) <=
           m_nMaxChars;
}

void CLimitedTextEdit::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && !(event->modifiers() & Qt::ControlModifier)) {
        event->ignore(); // the dialog presses its default button
        return;
    }
    if (enter) {
        if (Fits(QStringLiteral("\n")))
            insertPlainText(QStringLiteral("\n"));
        else
            QApplication::beep();
        return;
    }
    const QString text = event->text();
    // Only printable text is tested, so Backspace and other control keys still work in a full box.
    if (!text.isEmpty() && text.at(0).isPrint() && !Fits(text)) {
        QApplication::beep();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void CLimitedTextEdit::insertFromMimeData(const QMimeData* source) {
    if (!source->hasText())
        return;
    QString text = source->text();
    if (!Fits(text)) {
        QApplication::beep();
        const QString selected =
            textCursor().selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
        qsizetype room = m_nMaxChars - StoredLength(toPlainText()) + StoredLength(selected);
        qsizetype keep = 0;
        for (; keep < text.size(); ++keep) {
            // A break is kept whole or not at all: with room for 4, "ab\ncd" leaves 3, 2, 0, then
            // -1, so "ab\n" is kept.
            room -= text.at(keep) == QLatin1Char('\n') ? 2 : 1;
            if (room < 0)
                break;
        }
        text.truncate(keep);
    }
    insertPlainText(text);
}
