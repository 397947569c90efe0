// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The colours page's sample: the background colour, the background image tiled from the
// top-left corner, and two lines of sample text in the text colour.

#include "platform/drawing/win_types.h"

#include <QString>
#include <QWidget>

class CDrawingSurface;

inline constexpr char g_strColorSampleText[] = "Example of\ntext color";

class CColorSampleStatic : public QWidget {
    Q_OBJECT

  public:
    explicit CColorSampleStatic(QWidget* parent = nullptr);

    // Draws colour and image (tiles at tileScale times their size) and then the text.
    void Render(CDrawingSurface& surface, qreal tileScale = 1.0) const;

    // The owner sets these and calls update().
    QString m_strImagePath; // empty for none
    COLORREF m_crBkgnd = 0;
    COLORREF m_crText = 0;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void TileImage(CDrawingSurface& surface, qreal tileScale) const;
};
