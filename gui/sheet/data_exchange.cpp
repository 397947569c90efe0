// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/sheet/data_exchange.h"

#include "gui/desktop/message_box.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <limits>

// Moves values between a page's members and its controls, in the direction m_bSaveAndValidate
// gives, and checks them on the way back. A page calls the DDX_ functions to copy and the DDV_
// functions to check the copied member, so a check belongs after the copy of its value. A refused
// value goes through Fail, whose false result is passed on for the page to stop at.
bool CDataExchange::Fail(QWidget* control, const QString& message) {
    ShowMessageBox(m_pPage, message, QApplication::applicationDisplayName(), QMessageBox::Warning);
    if (control) {
        control->setFocus(Qt::OtherFocusReason);
        if (auto* edit = qobject_cast<QLineEdit*>(control))
            edit->selectAll();
    }
    return false;
}

bool DDX_Text(CDataExchange& dx, QLineEdit* edit, QString& value) {
    if (dx.m_bSaveAndValidate)
        value = edit->text();
    else if (edit->text() != value)
        edit->setText(value);
    return true;
}

bool DDX_Text(CDataExchange& dx, QPlainTextEdit* edit, QString& value) {
    if (dx.m_bSaveAndValidate) {
        value = edit->toPlainText();
        // The member grows with each break: "a\nb" with 3 characters is stored as 4. A length
        // check on the member therefore counts a break as two.
        value.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    } else {
        QString shown = value;
        shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        if (edit->toPlainText() != shown)
            edit->setPlainText(shown);
    }
    return true;
}

// Writes value only on success, so a caller keeps its old number when the text is refused.
bool ParseUnsigned(const QString& text, unsigned& value) {
    const QString digits = text.trimmed();
    if (digits.isEmpty())
        return false;
    qulonglong number = 0;
    for (QChar c : digits) {
        // Compares with ASCII digits only, so a sign, a decimal point, an inner blank or digits of
        // another script are refused.
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        number = number * 10 + static_cast<unsigned>(c.unicode() - '0');
        // Tested after every digit, so the 64-bit number cannot overflow however long the text is:
        // 4294967295 passes, 4294967296 is refused where unsigned has 32 bits.
        if (number > std::numeric_limits<unsigned>::max())
            return false;
    }
    value = static_cast<unsigned>(number);
    return true;
}

bool DDX_Text(CDataExchange& dx, QLineEdit* edit, unsigned& value) {
    if (!dx.m_bSaveAndValidate) {
        const QString text = QString::number(value);
        if (edit->text() != text)
            edit->setText(text);
        return true;
    }
    unsigned parsed = 0;
    if (!ParseUnsigned(edit->text(), parsed))
        return dx.Fail(edit, QString::fromLatin1(g_strParseUIntMessage));
    value = parsed;
    return true;
}

bool DDX_Check(CDataExchange& dx, QAbstractButton* box, BOOL& value) {
    if (dx.m_bSaveAndValidate)
        value = box->isChecked() ? TRUE : FALSE;
    else
        box->setChecked(value != FALSE);
    return true;
}

bool DDX_Radio(CDataExchange& dx, std::initializer_list<QAbstractButton*> group, int& value) {
    int index = 0;
    if (dx.m_bSaveAndValidate) {
        // Stays -1 when no button is checked; were several checked, the last would win, as the
        // loop does not stop at the first.
        value = -1;
        for (QAbstractButton* button : group) {
            if (button->isChecked())
                value = index;
            ++index;
        }
        return true;
    }
    for (QAbstractButton* button : group)
        button->setChecked(index++ == value);
    return true;
}

bool DDV_MaxChars(CDataExchange& dx, QWidget* control, const QString& value, int maxChars) {
    // A length equal to maxChars passes; the size is in UTF-16 units, so a character outside the
    // basic plane counts as two.
    if (!dx.m_bSaveAndValidate || value.size() <= maxChars)
        return true;
    return dx.Fail(control, QString::fromLatin1(g_strMaxCharsMessage).arg(maxChars));
}

bool DDV_MinMaxUInt(CDataExchange& dx, QWidget* control, unsigned value, unsigned minValue,
                    unsigned maxValue) {
    if (!dx.m_bSaveAndValidate || (value >= minValue && value <= maxValue))
        return true;
    return dx.Fail(control, QString::fromLatin1(g_strRangeMessage).arg(minValue).arg(maxValue));
}
