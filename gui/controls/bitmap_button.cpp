// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/controls/bitmap_button.h"

#include "gui/desktop/artwork.h"

#include <QPainter>

namespace {

// Paints a button with the picture for its current state, named by joining the base and a suffix.
// EBitmap's values index this array, so both must keep the same order: "buttons/move_up" with
// kPressed gives "buttons/move_up_pressed.png".
constexpr const char* kSuffixes[] = {"_normal.png", "_pressed.png", "_focused.png",
                                     "_disabled.png"};

} // namespace

// BitmapName() is called while members are still being initialised, which works because m_strBase
// is declared ahead of m_size.
CBitmapButton::CBitmapButton(const QString& artworkBase, const QString& name, QWidget* parent)
    : QAbstractButton(parent), m_strBase(artworkBase),
      m_size(QPixmap(QStringLiteral(":/galvista/") + BitmapName(kNormal)).size()) {
    setAccessibleName(name);
    setToolTip(name);
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(m_size);
}

CBitmapButton::EBitmap CBitmapButton::CurrentBitmap() const {
    if (!isEnabled())
        return kDisabled;
    if (isDown())
        return kPressed;
    if (hasFocus())
        return kFocused;
    return kNormal;
}

QString CBitmapButton::BitmapName(EBitmap bitmap) const {
    return m_strBase + QLatin1String(kSuffixes[bitmap]);
}

void CBitmapButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawPixmap(rect(), ArtworkPixmap(BitmapName(CurrentBitmap()), m_size, this));
}
