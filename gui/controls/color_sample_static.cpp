// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/controls/color_sample_static.h"

#include "gui/controls/drawing_surface.h"
#include "platform/files/fs_paths.h"
#include "rastella/rastella.h"

#include <QFont>
#include <QPainter>

CColorSampleStatic::CColorSampleStatic(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CColorSampleStatic::TileImage(CDrawingSurface& surface, qreal tileScale) const {
    const std::string path = m_strImagePath.toStdString();
    if (path.empty() || !PathExists(path))
        return;
    HIMAGE image = InitImageFile(path.c_str());
    if (!image)
        return;
    const int w = qRound(GetWidth(image) * tileScale);
    const int h = qRound(GetHeight(image) * tileScale);
    // The size is given: a draw "at its own size" would leave out the last row and column,
    // and the tiles would not meet as they do on the published pages.
    if (w > 0 && h > 0)
        for (int y = 0; y < surface.Height(); y += h)
            for (int x = 0; x < surface.Width(); x += w)
                DrawImage(image, surface.Dc(), x, y, w, h, COLORONCOLOR);
    DeleteImage(image);
}

void CColorSampleStatic::Render(CDrawingSurface& surface, qreal tileScale) const {
    surface.Fill(0, 0, surface.Width(), surface.Height(), m_crBkgnd);
    TileImage(surface, tileScale);
}

void CColorSampleStatic::paintEvent(QPaintEvent*) {
    const qreal ratio = devicePixelRatioF();
    CDrawingSurface surface(qRound(width() * ratio), qRound(height() * ratio));
    if (!surface.Dc())
        return;
    // Tiles keep their size on the page whatever the screen's density, as in a browser.
    Render(surface, ratio);
    QImage image = surface.ToImage();
    image.setDevicePixelRatio(ratio);

    QPainter painter(this);
    painter.drawImage(0, 0, image);
    QFont font = this->font();
    font.setPixelSize(32);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(ColorOf(m_crText));
    painter.drawText(rect(), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                     QString::fromLatin1(g_strColorSampleText));
}
