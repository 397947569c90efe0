// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/desktop/common_dialogs.h"

#include <QColorDialog>
#include <QFileDialog>

namespace {

// The one set of handlers the choosers share, made on first use and empty until
// SetCommonDialogHandlers fills it.
CCommonDialogHandlers& Handlers() {
    static CCommonDialogHandlers g_handlers;
    return g_handlers;
}

// Qt's file dialogs return an empty string after Cancel, which becomes nullopt here.
std::optional<QString> NonEmpty(const QString& path) {
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

} // namespace

std::optional<QString> ChooseFolder(QWidget* owner, const QString& title,
                                    const QString& startFolder) {
    // A handler's answer is returned as it is, without passing through NonEmpty.
    if (Handlers().m_fnFolder)
        return Handlers().m_fnFolder(title, startFolder);
    return NonEmpty(
        QFileDialog::getExistingDirectory(owner, title, startFolder, QFileDialog::ShowDirsOnly));
}

std::optional<QString> ChooseOpenFile(QWidget* owner, const QString& filter) {
    if (Handlers().m_fnOpenFile)
        return Handlers().m_fnOpenFile(filter);
    return NonEmpty(QFileDialog::getOpenFileName(owner, QString(), QString(), filter, nullptr,
                                                 QFileDialog::ReadOnly));
}

QColor ChooseColor(QWidget* owner, const QColor& initial) {
    std::optional<QColor> chosen;
    if (Handlers().m_fnColor) {
        chosen = Handlers().m_fnColor(initial);
    } else {
        const QColor color = QColorDialog::getColor(initial, owner);
        // After Cancel, getColor returns an invalid colour, so chosen stays empty and initial is
        // returned, just as when a handler answers nothing.
        if (color.isValid())
            chosen = color;
    }
    return chosen.value_or(initial);
}

void SetCommonDialogHandlers(CCommonDialogHandlers handlers) {
    // Replaces the whole set: a handler left empty brings that chooser's real dialog back.
    Handlers() = std::move(handlers);
}
