// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/controls/image_preview_static.h"

#include "gui/controls/drawing_surface.h"
#include "gui/sheet/wait_cursor.h"
#include "platform/drawing/gdi_sys_colors.h"

#include <QApplication>
#include <QPainter>

// Keeps one open Rastella image and paints it into the widget. SetImage swaps the handle and
// schedules a repaint; paintEvent then makes a surface in device pixels, has Render fill it, and
// copies the result to the widget. The larger of the two ratios sets the scale, so both sides fit:
// 144 x 36 in 80 x 80 gives max(144 / 72, 36 / 72) = 2, hence 72 x 18 at (4, 31). The client sides
// must not be zero, since they are divided by.
CPreviewPlacement PreviewPlacement(int w, int h, int cw, int ch) {
    // Fitted into 90 % of the area. The scale is single precision, as the control always had
    // it, and the sizes divided out with more: a 20 x 20 picture comes out 89 x 89.
    const float scale = std::max(static_cast<float>(w) / static_cast<float>(cw - cw / 10),
                                 static_cast<float>(h) / static_cast<float>(ch - ch / 10));
    CPreviewPlacement placement;
    placement.m_nWidth = static_cast<int>(static_cast<double>(w) / static_cast<double>(scale));
    placement.m_nHeight = static_cast<int>(static_cast<double>(h) / static_cast<double>(scale));
    placement.m_nX = placement.m_nWidth < cw ? (cw - placement.m_nWidth) / 2 : 0;
    placement.m_nY = placement.m_nHeight < ch ? (ch - placement.m_nHeight) / 2 : 0;
    return placement;
}

CImagePreviewStatic::CImagePreviewStatic(QWidget* parent, EFailure failure)
    : QWidget(parent), m_eFailure(failure) {
    // Qt does not erase the background for an opaque widget, so Render has to cover the whole
    // area, margins included.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CImagePreviewStatic::~CImagePreviewStatic() {
    DeleteImage(m_hImage);
}

void CImagePreviewStatic::SetImage(const QString& path) {
    {
        const CWaitCursor wait;
        m_strImagePath = path;
        DeleteImage(m_hImage);
        m_hImage = InitImageFile(path.toStdString().c_str());
    }
    if (!m_hImage && m_eFailure == BeepOnFailure)
        QApplication::beep();
    update();
}

void CImagePreviewStatic::Render(CDrawingSurface& surface) const {
    const int cw = surface.Width();
    const int ch = surface.Height();
    const COLORREF window = GetSysColor(COLOR_WINDOW);
    const int w = m_hImage ? GetWidth(m_hImage) : 0;
    const int h = m_hImage ? GetHeight(m_hImage) : 0;
    // Also keeps zero sizes out of the divisions in PreviewPlacement.
    if (w <= 0 || h <= 0 || cw < 2 || ch < 2) {
        surface.Fill(0, 0, cw, ch, window);
        return;
    }
    const CPreviewPlacement p = PreviewPlacement(w, h, cw, ch);
    // The far strip starts where the picture ends, so it takes an odd remainder: 89 wide in 100
    // leaves 5 on the left and 6 on the right.
    if (p.m_nWidth < cw) {
        surface.Fill(0, 0, p.m_nX, ch, window);
        surface.Fill(p.m_nX + p.m_nWidth, 0, cw, ch, window);
    }
    if (p.m_nHeight < ch) {
        surface.Fill(0, 0, cw, p.m_nY, window);
        surface.Fill(0, p.m_nY + p.m_nHeight, cw, ch, window);
    }
    DrawImage(m_hImage, surface.Dc(), p.m_nX, p.m_nY, p.m_nWidth, p.m_nHeight, COLORONCOLOR);
}

void CImagePreviewStatic::paintEvent(QPaintEvent*) {
    // Drawn at the screen's pixel density, so a photo stays sharp at 200 % scaling.
    const qreal ratio = devicePixelRatioF();
    CDrawingSurface surface(qRound(width() * ratio), qRound(height() * ratio));
    if (!surface.Dc())
        return;
    Render(surface);
    QImage image = surface.ToImage();
    // With the ratio set, 225 device pixels at 1.5 are painted over 150 logical ones, pixel for
    // pixel.
    image.setDevicePixelRatio(ratio);
    QPainter painter(this);
    painter.drawImage(0, 0, image);
}
