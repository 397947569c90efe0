// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The welcome page's picture: the program's welcome GIF, written once to the user's temporary
// folder and drawn from there through Rastella, reduced to 256 colours, at its own size. Screens
// of twice the density or more get the picture drawn at twice the size, from its own file.

#include "rastella/rastella.h"

#include <QString>
#include <QWidget>

inline constexpr char g_strWelcomePictureName[] = "galvistahtml-welcome.gif";

class CWelcomePictureStatic : public QWidget {
    Q_OBJECT

  public:
    explicit CWelcomePictureStatic(QWidget* parent = nullptr);
    ~CWelcomePictureStatic() override;

    // Where the picture for a pixel density (1 or 2) is kept while the program runs.
    static QString PicturePath(int density = 1);
    bool HasImage() const { return m_hImage != nullptr; }
    // The picture open now, drawn at this many pixels per pixel of the page: 1 or 2.
    int Density() const;
    // The picture's density for a screen's device pixel ratio.
    static int DensityFor(qreal devicePixelRatio);
    // Writes the picture for a density unless a regular file of ours is there already, then
    // opens it.
    static HIMAGE Open(int density);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    // The picture for a density, or the plain one when that one cannot be had.
    void Load(int density);

    HIMAGE m_hImage = nullptr;
    int m_nDensity = 0; // the density last asked for
};
