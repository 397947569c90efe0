// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The welcome page's picture: the program's welcome GIF, written once to the user's temporary
// folder and drawn from there through Rastella, reduced to 256 colours, at its own size.

#include "rastella/rastella.h"

#include <QString>
#include <QWidget>

inline constexpr char g_strWelcomePictureName[] = "galvistahtml-welcome.gif";

class CWelcomePictureStatic : public QWidget {
    Q_OBJECT

  public:
    explicit CWelcomePictureStatic(QWidget* parent = nullptr);
    ~CWelcomePictureStatic() override;

    // Where the picture is kept while the program runs.
    static QString PicturePath();
    bool HasImage() const { return m_hImage != nullptr; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    // Writes the picture unless a regular file of ours is there already, then opens it.
    void Load();

    HIMAGE m_hImage = nullptr;
};
