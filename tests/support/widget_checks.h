// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Keyboard and accessibility checks over a shown window. Each answers with the faults it found,
// one line per fault naming the widgets, and an empty text when there is none.

#include <QList>
#include <QString>

class QWidget;

// The widgets Tab reaches, pressing Tab from the window's focus widget until it comes back.
QList<QWidget*> TabCycle(QWidget* window);
// Steps of the cycle that go back against the reading order (rows top to bottom, each row left
// to right); the cycle may start anywhere.
QString TabOrderFaults(const QList<QWidget*>& cycle);
// Shortcut letters ('&') that two visible controls of the window share.
QString MnemonicFaults(QWidget* window);
// Visible controls, reached through the window's accessibility interface, that take the focus
// but have no name; `alsoNamed` lists controls that need a name without taking the focus.
QString AccessibleNameFaults(QWidget* window, const QList<QWidget*>& alsoNamed = {});
// The name an assistive technology reads for the widget.
QString AccessibleName(QWidget* widget);
// Names of the widgets, for messages.
QString Describe(const QList<QWidget*>& widgets);
