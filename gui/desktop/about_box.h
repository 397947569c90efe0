// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The companions' About box and the entry that opens it from the window's context menu.

#include <QIcon>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// Shows the box modally: the program icon beside the lines of text, and an "OK" button.
void ShowAboutBox(QWidget* owner, const QString& title, const QIcon& icon,
                  const QStringList& lines);

// Appends a separator and an entry with `text` to the window's context menu; choosing the
// entry calls `open`.
void AddAboutEntry(QWidget* window, const QString& text, std::function<void()> open);
