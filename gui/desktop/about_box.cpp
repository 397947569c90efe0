// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/desktop/about_box.h"

#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Builds a modal box on the stack and adds menu entries that can open one. The box's child widgets
// are parented to it and go with it once exec returns, so nothing outlives the call. AddAboutEntry
// only extends the window's action list, which Qt turns into the context menu.
void ShowAboutBox(QWidget* owner, const QString& title, const QIcon& icon,
                  const QStringList& lines) {
    QDialog box(owner);
    box.setWindowTitle(title);
    box.setWindowIcon(icon);

    auto* picture = new QLabel(&box);
    picture->setPixmap(icon.pixmap(QSize(32, 32), box.devicePixelRatioF()));
    picture->setAlignment(Qt::AlignTop);
    auto* text = new QLabel(lines.join(QLatin1Char('\n')), &box);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &box);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);

    auto* row = new QHBoxLayout;
    row->addWidget(picture);
    row->addSpacing(12);
    row->addWidget(text, 1);
    auto* layout = new QVBoxLayout(&box);
    layout->addLayout(row);
    layout->addWidget(buttons);
    // Ties the box to its layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    box.exec();
}

void AddAboutEntry(QWidget* window, const QString& text, std::function<void()> open) {
    // With this policy Qt builds the menu from the window's own actions.
    window->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* separator = new QAction(window);
    separator->setSeparator(true);
    window->addAction(separator);
    auto* entry = new QAction(text, window);
    // With the window as context object, the connection ends when the window is destroyed.
    QObject::connect(entry, &QAction::triggered, window, std::move(open));
    window->addAction(entry);
}
