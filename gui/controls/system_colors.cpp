// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/controls/system_colors.h"

#include "gui/controls/drawing_surface.h"
#include "platform/drawing/gdi_sys_colors.h"

#include <QApplication>
#include <QEvent>
#include <QPalette>
#include <utility>
#include <vector>

// Copies palette colours into the system colour table that drawing code reads through GetSysColor.
// FollowSystemColors loads the table once and installs an event filter on the application, which
// loads it again after each palette change. Only later drawing picks up the new colours; nothing
// here repaints a window.
void LoadSystemColors(const QPalette& palette) {
    using R = QPalette::ColorRole;
    const std::pair<int, QColor> table[] = {
        {COLOR_WINDOW, palette.color(R::Base)},
        {COLOR_WINDOWTEXT, palette.color(R::Text)},
        {COLOR_BTNFACE, palette.color(R::Button)},
        {COLOR_BTNTEXT, palette.color(R::ButtonText)},
        {COLOR_BTNSHADOW, palette.color(R::Mid)},
        {COLOR_BTNHIGHLIGHT, palette.color(R::Light)},
        {COLOR_3DDKSHADOW, palette.color(R::Shadow)},
        {COLOR_3DLIGHT, palette.color(R::Midlight)},
        {COLOR_HIGHLIGHT, palette.color(R::Highlight)},
        {COLOR_HIGHLIGHTTEXT, palette.color(R::HighlightedText)},
        {COLOR_GRAYTEXT, palette.color(QPalette::Disabled, R::Text)},
        {COLOR_INFOBK, palette.color(R::ToolTipBase)},
        {COLOR_INFOTEXT, palette.color(R::ToolTipText)},
        {COLOR_HOTLIGHT, palette.color(R::Link)},
        {COLOR_MENU, palette.color(R::Window)},
        {COLOR_MENUTEXT, palette.color(R::WindowText)},
        {COLOR_MENUBAR, palette.color(R::Window)},
        {COLOR_MENUHILIGHT, palette.color(R::Highlight)},
        {COLOR_APPWORKSPACE, palette.color(R::Dark)},
        {COLOR_CAPTIONTEXT, palette.color(R::HighlightedText)},
        {COLOR_ACTIVECAPTION, palette.color(R::Highlight)},
    };
    // SetSysColors takes two parallel arrays, so each index and its colour must be pushed
    // together.
    std::vector<int> indexes;
    std::vector<COLORREF> colors;
    for (const auto& [index, color] : table) {
        indexes.push_back(index);
        colors.push_back(ColorRefOf(color));
    }
    SetSysColors(static_cast<int>(indexes.size()), indexes.data(), colors.data());
}

namespace {

class CPaletteFollower : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A filter on the application object sees the events of other objects too; without the
        // check on watched, the table could be loaded again for events sent elsewhere.
        if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange)
            LoadSystemColors(QApplication::palette());
        // False lets the event go on to its receiver.
        return false;
    }
};

} // namespace

void FollowSystemColors() {
    LoadSystemColors(QApplication::palette());
    // The application owns the filter through the parent argument, so it must exist before this
    // call.
    qApp->installEventFilter(new CPaletteFollower(qApp));
}
