// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Shows one image file scaled into 90 % of the control and centred; small images are enlarged.
// Drawn through Rastella. The wizard's captions page and Stylescope both use it; only the
// wizard beeps when an image cannot be read.

#include "rastella/rastella.h"

#include <QString>
#include <QWidget>

class CDrawingSurface;

// Where an image of w x h goes in a client area of cw x ch.
struct CPreviewPlacement {
    int m_nX = 0;
    int m_nY = 0;
    int m_nWidth = 0;
    int m_nHeight = 0;
};
CPreviewPlacement PreviewPlacement(int w, int h, int cw, int ch);

class CImagePreviewStatic : public QWidget {
    Q_OBJECT

  public:
    enum EFailure { BeepOnFailure, SilentOnFailure };

    explicit CImagePreviewStatic(QWidget* parent = nullptr, EFailure failure = BeepOnFailure);
    ~CImagePreviewStatic() override;

    // Releases the image shown and opens the one at path; an image that cannot be read
    // leaves the preview empty.
    void SetImage(const QString& path);
    // The path last given to SetImage, also when it could not be read.
    const QString& ImagePath() const { return m_strImagePath; }
    bool HasImage() const { return m_hImage != nullptr; }

    // Draws the content for a client area of the surface's size.
    void Render(CDrawingSurface& surface) const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    HIMAGE m_hImage = nullptr;
    QString m_strImagePath;
    EFailure m_eFailure;
};
