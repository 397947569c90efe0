// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/widget_checks.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QMap>
#include <QTest>
#include <QWidget>
#include <algorithm>

namespace {

// Checks a window by driving or inspecting its real widgets and turns what it finds into messages.
// TabCycle presses Tab and records the widgets that get the focus; TabOrderFaults compares that
// list with the widgets' places on the window. MnemonicFaults groups widgets by shortcut, and
// AccessibleNameFaults walks the accessibility tree. TabCycle needs a focus widget to start from,
// and its result shows a trap as a repeated widget, which TabOrderFaults looks for before it
// compares positions.
QRect RectIn(QWidget* window, QWidget* widget) {
    return {widget->mapTo(window, QPoint(0, 0)), widget->size()};
}

// `b` is read before `a`: on an earlier row, or on the same row further left.
bool ReadBefore(const QRect& b, const QRect& a) {
    // Rows are told apart by vertical overlap, not by equal tops: a spanning 10 to 30 and b
    // spanning 0 to 20 share a row, so only left and right decide. Rectangles that overlap both
    // ways are in neither order.
    if (b.bottom() < a.top())
        return true;
    const bool sameRow = !(a.bottom() < b.top());
    return sameRow && b.right() < a.left();
}

// Falls back from the accessible name, in quotes, to the object name and then the class name, so a
// message can point at a widget without a name.
QString Name(QWidget* widget) {
    const QString name = AccessibleName(widget);
    if (!name.isEmpty())
        return QStringLiteral("\"%1\"").arg(name);
    if (!widget->objectName().isEmpty())
        return widget->objectName();
    return QString::fromLatin1(widget->metaObject()->className());
}

QString MnemonicText(QWidget* widget) {
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return button->text();
    // A label counts only with a buddy, since its shortcut moves the focus there; without one an
    // '&' in it is no shortcut.
    if (auto* label = qobject_cast<QLabel*>(widget); label && label->buddy())
        return label->text();
    if (auto* group = qobject_cast<QGroupBox*>(widget))
        return group->title();
    return {};
}

void CollectUnnamed(QAccessibleInterface* iface, QList<QWidget*>& unnamed) {
    if (!iface || !iface->isValid())
        return;
    auto* widget = qobject_cast<QWidget*>(iface->object());
    if (!widget)
        return; // an item of a view, named by its text
    // Returning here also leaves out everything below a hidden widget.
    const QAccessible::State state = iface->state();
    if (!widget->isVisible() || state.invisible)
        return;
    // Controls that take the focus by click alone are not reported, as Tab does not reach them.
    if (state.focusable && (widget->focusPolicy() & Qt::TabFocus) != 0 &&
        iface->text(QAccessible::Name).trimmed().isEmpty())
        unnamed.append(widget);
    for (int i = 0; i < iface->childCount(); ++i)
        CollectUnnamed(iface->child(i), unnamed);
}

} // namespace

QString AccessibleName(QWidget* widget) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
    return iface ? iface->text(QAccessible::Name).trimmed() : QString();
}

QString Describe(const QList<QWidget*>& widgets) {
    QStringList names;
    for (QWidget* widget : widgets)
        names.append(Name(widget));
    return names.join(QStringLiteral(" -> "));
}

QList<QWidget*> TabCycle(QWidget* window) {
    QList<QWidget*> cycle;
    QWidget* start = window->focusWidget();
    if (!start)
        return cycle;
    QWidget* current = start;
    do {
        cycle.append(current);
        // A text with links keeps the focus while Tab goes from one link to the next.
        QWidget* const from = current;
        // Pressing again while the focus stays put lets a text with several links be passed; 20
        // presses without a move count as being stuck.
        for (int press = 0; press < 20 && current == from; ++press) {
            QTest::keyClick(current, Qt::Key_Tab);
            current = window->focusWidget();
        }
    } while (current && current != start && !cycle.contains(current) && cycle.size() < 100);
    // Tab going A, B, C, B gives the list A, B, C, B, and one stuck on B gives A, B, B. A sound
    // cycle leaves the start out at the end, so a repeat means a trap.
    if (current != start)
        cycle.append(current); // a trap: Tab stays in place or loops short of the start
    return cycle;
}

QString TabOrderFaults(const QList<QWidget*>& cycle) {
    if (cycle.isEmpty())
        return QStringLiteral("nothing has the focus");
    for (QWidget* widget : cycle)
        if (cycle.count(widget) > 1)
            return QStringLiteral("Tab never comes back to the start: ") + Describe(cycle);
    QWidget* window = cycle.front()->window();
    // Read from the widget that comes first on the window.
    const auto first =
        std::min_element(cycle.begin(), cycle.end(), [window](QWidget* a, QWidget* b) {
            const QRect ra = RectIn(window, a);
            const QRect rb = RectIn(window, b);
            return std::pair(ra.top(), ra.left()) < std::pair(rb.top(), rb.left());
        });
    // Rotates the cycle so that the topmost, then leftmost widget leads: C, D, A, B with A first
    // on the window becomes A, B, C, D. Where the focus happened to start then has no effect.
    QList<QWidget*> ordered(first, cycle.end());
    ordered.append(QList<QWidget*>(cycle.begin(), first));
    QStringList faults;
    // Only neighbours in the list are compared; the step from the last widget back to the first
    // goes backwards by nature and is left out.
    for (qsizetype i = 1; i < ordered.size(); ++i)
        if (ReadBefore(RectIn(window, ordered[i]), RectIn(window, ordered[i - 1])))
            faults.append(QStringLiteral("Tab goes back from %1 to %2")
                              .arg(Name(ordered[i - 1]), Name(ordered[i])));
    if (!faults.isEmpty())
        faults.append(QStringLiteral("order: ") + Describe(ordered));
    return faults.join(QLatin1Char('\n'));
}

QString MnemonicFaults(QWidget* window) {
    QMap<QString, QList<QWidget*>> byKey;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        // Widgets on a hidden page are skipped, so pages not shown together may reuse a letter.
        if (!widget->isVisibleTo(window))
            continue;
        const QKeySequence key = QKeySequence::mnemonic(MnemonicText(widget));
        if (!key.isEmpty())
            byKey[key.toString()].append(widget);
    }
    QStringList faults;
    for (auto it = byKey.cbegin(); it != byKey.cend(); ++it)
        if (it.value().size() > 1)
            faults.append(QStringLiteral("%1 is shared by %2").arg(it.key(), Describe(it.value())));
    return faults.join(QLatin1Char('\n'));
}

QString AccessibleNameFaults(QWidget* window, const QList<QWidget*>& alsoNamed) {
    QList<QWidget*> unnamed;
    CollectUnnamed(QAccessible::queryAccessibleInterface(window), unnamed);
    // These may take no focus, so the walk above can miss them; the contains check keeps a widget
    // from being listed twice.
    for (QWidget* widget : alsoNamed)
        if (AccessibleName(widget).isEmpty() && !unnamed.contains(widget))
            unnamed.append(widget);
    if (unnamed.isEmpty())
        return {};
    QStringList classes;
    for (QWidget* widget : unnamed)
        classes.append(
            QStringLiteral("%1 (%2)").arg(widget->objectName(), widget->metaObject()->className()));
    return QStringLiteral("no accessible name: ") + classes.join(QStringLiteral(", "));
}
