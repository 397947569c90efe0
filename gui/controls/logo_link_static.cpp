// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/controls/logo_link_static.h"

#include "engine/program_info.h"
#include "gui/desktop/artwork.h"
#include "gui/desktop/desktop_shell.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

// Shows the logo and opens the maker's home page through ShellOpen, from the mouse or from the
// keyboard. Both handlers pass on to QLabel what they do not use up themselves. The focus frame is
// painted only while the label has the focus.
CLogoLinkStatic::CLogoLinkStatic(QWidget* parent) : QLabel(parent) {
    setPixmap(ArtworkPixmap(QStringLiteral("logo.png"), QSize(115, 41), this));
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setCursor(Qt::PointingHandCursor);
    setToolTip(QString::fromLatin1(g_strMakerHomePage));
    setAccessibleName(tr("Quenbrook home page"));
    // Reached with Tab like a link, never by a click that only means to open it.
    setFocusPolicy(Qt::TabFocus);
}

void CLogoLinkStatic::mouseReleaseEvent(QMouseEvent* event) {
    // The button must come up inside the label, so dragging off it before letting go cancels the
    // click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        ShellOpen(QString::fromLatin1(g_strMakerHomePage));
    QLabel::mouseReleaseEvent(event);
}

void CLogoLinkStatic::keyPressEvent(QKeyEvent* event) {
    // Space as on a button; Enter stays the wizard's, for Next.
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
        ShellOpen(QString::fromLatin1(g_strMakerHomePage));
        return;
    }
    QLabel::keyPressEvent(event);
}

void CLogoLinkStatic::paintEvent(QPaintEvent* event) {
    // The logo goes first, so that the frame lies on top of it.
    QLabel::paintEvent(event);
    if (!hasFocus())
        return;
    QStylePainter painter(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    // The frame hugs the logo, not the whole label: a 230 x 82 pixmap of ratio 2 counts as 115 x
    // 41.
    option.rect =
        contentsRect().intersected(QRect(QPoint(0, 0), pixmap().deviceIndependentSize().toSize()));
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, option);
}
