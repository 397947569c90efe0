// SPDX-License-Identifier: GPL-3.0-or-later
#include "wizard/pages/maker_credits.h"

#include "engine/program_info.h"
#include "gui/controls/logo_link_static.h"
#include "gui/desktop/maker.h"

#include <QHBoxLayout>
#include <QLabel>

// Builds the maker's lines shared by several pages; the labels belong to the given parent, while
// the returned layout has no parent yet and must be added to the caller's own.
QHBoxLayout* MakerCredits(CLogoLinkStatic* logo, QWidget* parent) {
    auto* lines =
        new QLabel(QStringLiteral("%1\n%2\n%3")
                       .arg(QLatin1String(g_strMakerName), QLatin1String(g_strMakerHomePage),
                            QLatin1String(g_strMakerMail)),
                   parent);
    lines->setAlignment(Qt::AlignCenter);
    lines->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* layout = new QHBoxLayout;
    // The logo keeps its own width and the text takes the rest, so the lines are centred in the
    // remaining space.
    layout->addWidget(logo, 0, Qt::AlignVCenter);
    layout->addWidget(lines, 1);
    return layout;
}

QLabel* MakerInvitation(QWidget* parent) {
    auto* line = new QLabel(QObject::tr("Please send your reports and suggestions to %1")
                                .arg(QLatin1String(g_strMakerMail)),
                            parent);
    line->setAlignment(Qt::AlignCenter);
    return line;
}
