// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The suite's artwork from the program's resources, at the screen's pixel density.

#include <QIcon>
#include <QPixmap>

class QWidget;

// A picture of the given logical size; its "@2x" version where the screen needs it.
QPixmap ArtworkPixmap(const QString& name, QSize size, const QWidget* widget);
// The program icon at every size drawn for it.
QIcon ProgramIcon();
