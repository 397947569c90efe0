// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A memory device context with a 32-bit surface selected, for Rastella to draw a control's
// content into; the control then paints the surface with QPainter.

#include "platform/drawing/dib_section.h"
#include "platform/drawing/win_types.h"

#include <QImage>
#include <memory>

class CDrawingSurface {
  public:
    CDrawingSurface(int width, int height);
    ~CDrawingSurface();
    CDrawingSurface(const CDrawingSurface&) = delete;
    CDrawingSurface& operator=(const CDrawingSurface&) = delete;

    // Null when the surface could not be made (a size that is not positive).
    HDC Dc() const { return m_dc; }
    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }

    // Fills [left, right) x [top, bottom) with a solid colour.
    void Fill(int left, int top, int right, int bottom, COLORREF color);
    // The pixel at (x, y) as drawn.
    COLORREF Pixel(int x, int y) const;
    // A copy of the pixels as an opaque image.
    QImage ToImage() const;

  private:
    int m_nWidth;
    int m_nHeight;
    std::unique_ptr<CDibSection> m_pBitmap;
    HDC m_dc = nullptr;
};

// The colour as QColor and back.
QColor ColorOf(COLORREF color);
COLORREF ColorRefOf(const QColor& color);
