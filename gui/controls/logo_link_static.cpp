// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/controls/logo_link_static.h"

#include "engine/program_info.h"
#include "gui/desktop/artwork.h"
#include "gui/desktop/desktop_shell.h"

#include <QMouseEvent>

CLogoLinkStatic::CLogoLinkStatic(QWidget* parent) : QLabel(parent) {
    setPixmap(ArtworkPixmap(QStringLiteral("logo.png"), QSize(115, 41), this));
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setCursor(Qt::PointingHandCursor);
    setToolTip(QString::fromLatin1(g_strMakerHomePage));
    setAccessibleName(tr("Quenbrook home page"));
}

void CLogoLinkStatic::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        ShellOpen(QString::fromLatin1(g_strMakerHomePage));
    QLabel::mouseReleaseEvent(event);
}
