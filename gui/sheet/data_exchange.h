// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Copying page members into their controls and back. In the save direction each value is
// validated; the first that fails shows the standard message, takes the focus and stops the
// exchange (the DDX_ functions then return false).

#include "platform/drawing/win_types.h"

#include <QString>
#include <initializer_list>

class QAbstractButton;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

inline constexpr char g_strParseUIntMessage[] = "Please enter a positive integer.";
inline constexpr char g_strRangeMessage[] = "Please enter an integer between %1 and %2.";
inline constexpr char g_strMaxCharsMessage[] = "Please enter no more than %1 characters.";

class CDataExchange {
  public:
    CDataExchange(QWidget* page, bool saveAndValidate)
        : m_pPage(page), m_bSaveAndValidate(saveAndValidate) {}

    // Shows the message in the program's box, moves the focus to the control; returns false.
    bool Fail(QWidget* control, const QString& message);

    QWidget* m_pPage;
    bool m_bSaveAndValidate;
};

bool DDX_Text(CDataExchange& dx, QLineEdit* edit, QString& value);
// Multi-line boxes hold "\n"; the members hold CR LF line breaks.
bool DDX_Text(CDataExchange& dx, QPlainTextEdit* edit, QString& value);
// An unsigned number; anything else is refused with the positive-integer message.
bool DDX_Text(CDataExchange& dx, QLineEdit* edit, unsigned& value);
bool DDX_Check(CDataExchange& dx, QAbstractButton* box, BOOL& value);
// value: the index of the checked button of the group, -1 when none is checked.
bool DDX_Radio(CDataExchange& dx, std::initializer_list<QAbstractButton*> group, int& value);

// Validations, run in the save direction only.
bool DDV_MaxChars(CDataExchange& dx, QWidget* control, const QString& value, int maxChars);
bool DDV_MinMaxUInt(CDataExchange& dx, QWidget* control, unsigned value, unsigned minValue,
                    unsigned maxValue);

// The text of a number as the framework's parser accepts it: blanks around, digits only.
bool ParseUnsigned(const QString& text, unsigned& value);
