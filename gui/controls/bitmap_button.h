// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A push button drawn entirely by one of four pictures (normal, pressed, focused, disabled) and
// exactly as large as its normal picture: the artwork "<base>_<state>.png".

#include <QAbstractButton>

class CBitmapButton : public QAbstractButton {
    Q_OBJECT

  public:
    enum EBitmap { kNormal, kPressed, kFocused, kDisabled };

    // artworkBase: e.g. "buttons/move_up"; name: the accessible name and the tooltip.
    CBitmapButton(const QString& artworkBase, const QString& name, QWidget* parent = nullptr);

    QSize sizeHint() const override { return m_size; }
    QSize minimumSizeHint() const override { return m_size; }

    // The picture the button's state calls for: disabled before pressed before focused.
    EBitmap CurrentBitmap() const;
    // The artwork name of a state's picture.
    QString BitmapName(EBitmap bitmap) const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString m_strBase;
    QSize m_size;
};
