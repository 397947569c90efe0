// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/desktop/artwork.h"

#include <QWidget>

// Builds pixmaps and icons from the program's resources, using the widget's pixel ratio so that a
// logical size comes out sharp.
QPixmap ArtworkPixmap(const QString& name, QSize size, const QWidget* widget) {
    // QIcon picks "name@2x.png" beside "name.png" by itself.
    return QIcon(QStringLiteral(":/galvista/") + name).pixmap(size, widget->devicePixelRatioF());
}

QIcon ProgramIcon() {
    QIcon icon;
    // Each file is registered under its own size, so QIcon can choose among them.
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/galvista/icons/galvistahtml-%1.png").arg(size),
                     QSize(size, size));
    return icon;
}
