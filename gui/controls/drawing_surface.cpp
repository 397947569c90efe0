// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/controls/drawing_surface.h"

#include "platform/drawing/gdi_device_context.h"
#include "platform/drawing/gdi_draw.h"

#include <QColor>
#include <cstring>

// Joins a 32-bit bitmap and a memory device context, so that GDI-style calls draw into pixels that
// can be read back singly or as a QImage. If the bitmap cannot be made there is no context either:
// Fill() does nothing, Pixel() gives 0 and ToImage() an empty image.
CDrawingSurface::CDrawingSurface(int width, int height)
    : m_nWidth(width), m_nHeight(height), m_pBitmap(CreateDibSection(width, height, 32)) {
    if (!m_pBitmap)
        return;
    m_dc = CreateCompatibleDC(nullptr);
    SelectObject(m_dc, m_pBitmap.get());
}

CDrawingSurface::~CDrawingSurface() {
    if (!m_dc)
        return;
    // The bitmap is taken out of the context first; m_pBitmap is destroyed only after this body,
    // when the context is gone.
    SelectObject(m_dc, static_cast<HBITMAP>(nullptr));
    DeleteDC(m_dc);
}

void CDrawingSurface::Fill(int left, int top, int right, int bottom, COLORREF color) {
    if (!m_dc || left >= right || top >= bottom)
        return;
    HBRUSH brush = CreateSolidBrush(color);
    const RECT area{left, top, right, bottom};
    FillRect(m_dc, &area, brush);
    DeleteObject(brush);
}

COLORREF CDrawingSurface::Pixel(int x, int y) const {
    if (!m_pBitmap || x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight)
        return 0;
    // Four bytes a pixel, blue first: x = 3 starts at byte 12 of the row, with its red at byte 14.
    const std::uint8_t* p = m_pBitmap->Row(y) + static_cast<size_t>(x) * 4;
    return RGB(p[2], p[1], p[0]);
}

QImage CDrawingSurface::ToImage() const {
    if (!m_pBitmap)
        return {};
    // The surface's blue, green, red, unused bytes are QImage's RGB32 once the unused byte
    // reads as opaque.
    QImage image(m_nWidth, m_nHeight, QImage::Format_RGB32);
    for (int y = 0; y < m_nHeight; ++y) {
        auto* target = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        std::memcpy(target, m_pBitmap->Row(y), static_cast<size_t>(m_nWidth) * 4);
        for (int x = 0; x < m_nWidth; ++x)
            target[x] |= 0xff000000u;
    }
    return image;
}

QColor ColorOf(COLORREF color) {
    return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}

COLORREF ColorRefOf(const QColor& color) {
    return RGB(color.red(), color.green(), color.blue());
}
