// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The desktop's folder, file and colour choosers, behind one seam so tests can answer them.

#include <QColor>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

// The chosen folder's full path, or nothing when the user cancelled; the chooser opens at
// startFolder when given.
std::optional<QString> ChooseFolder(QWidget* owner, const QString& title,
                                    const QString& startFolder = {});
// The chosen file's full path, or nothing when the user cancelled. filter: Qt's form,
// "Name (*.a *.b);;Other (*.c)", first entry selected.
std::optional<QString> ChooseOpenFile(QWidget* owner, const QString& filter);
// The colour chooser (solid colours) preset to initial; after Cancel the result is initial.
QColor ChooseColor(QWidget* owner, const QColor& initial);

struct CCommonDialogHandlers {
    std::function<std::optional<QString>(const QString& title, const QString& startFolder)>
        m_fnFolder;
    std::function<std::optional<QString>(const QString& filter)> m_fnOpenFile;
    // Nothing stands for Cancel.
    std::function<std::optional<QColor>(const QColor& initial)> m_fnColor;
};
// Tests answer the choosers; empty handlers put the real dialogs back.
void SetCommonDialogHandlers(CCommonDialogHandlers handlers);
