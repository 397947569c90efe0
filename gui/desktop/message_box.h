// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every message box of the programs goes through here, so tests can read and answer them.

#include <QMessageBox>
#include <QString>
#include <functional>

struct CMessageBoxRequest {
    QWidget* m_pOwner = nullptr;
    QString m_strText;
    QString m_strCaption;
    QMessageBox::Icon m_eIcon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons m_buttons = QMessageBox::Ok;
};

using CMessageBoxHandler = std::function<QMessageBox::StandardButton(const CMessageBoxRequest&)>;

// Shows the box modally and returns the button pressed.
QMessageBox::StandardButton ShowMessageBox(QWidget* owner, const QString& text,
                                           const QString& caption, QMessageBox::Icon icon,
                                           QMessageBox::StandardButtons buttons = QMessageBox::Ok);

// Replaces the real boxes (tests answer them); an empty handler puts the real boxes back.
void SetMessageBoxHandler(CMessageBoxHandler handler);
