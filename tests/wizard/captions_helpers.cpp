// SPDX-License-Identifier: GPL-3.0-or-later
#include "captions_helpers.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

// Lays out the pictures and the captions file on disk, opens the wizard on the captions page, and
// reads back what the page shows and saves. Files have to be in place before Enter, because
// showing the page reads them. Menus and the texts dialog are answered by a polling timer, since
// the click that opens them may not return until they close.
QString CCaptionsSandbox::MakeSource(const QStringList& names, const QString& folder) {
    const QString path = m_rFixture.MakeFolder(folder);
    int shade = 0;
    for (const QString& name : names) {
        if (name.endsWith(QStringLiteral(".bad"))) {
            // chopped(4) takes off ".bad", so "broken.jpg.bad" is saved as "broken.jpg": a
            // picture's name on content that is none.
            QFile junk(path + QLatin1Char('/') + name.chopped(4));
            junk.open(QIODevice::WriteOnly);
            junk.write("\xff\xd8\xff\xe0 no picture here");
            continue;
        }
        // The hue moves on by 40 for each picture, and 360 wraps to 0, so nine pictures differ
        // before the colours repeat.
        CWizardFixture::MakeImage(path + QLatin1Char('/') + name, 8, 6,
                                  QColor::fromHsv((shade += 40) % 360, 200, 200));
    }
    return path;
}

void CCaptionsSandbox::Enter(const QString& source, const QString& dest) {
    m_rFixture.Start();
    // Focus and the buttons' focused look need the active window.
    m_rFixture.Sheet().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&m_rFixture.Sheet()));
    m_rFixture.App().m_strSourceFolder = ToSetting(source);
    m_rFixture.App().m_strDestFolder = ToSetting(dest);
    m_rFixture.ShowPage(kPageCaptions);
}

void CCaptionsSandbox::Enter(const QStringList& names) {
    const QString source = MakeSource(names);
    Enter(source, m_rFixture.MakeFolder(QStringLiteral("out")));
}

// Lower-cases the whole path, folders included: "Photo.JPG" gives a key ending in "/photo.jpg".
QByteArray CCaptionsSandbox::KeyOf(const QString& name, const QString& folder) const {
    return (m_rFixture.Work(folder) + QLatin1Char('/') + name).toLower().toUtf8();
}

QStringList CCaptionsSandbox::Column(int column) const {
    QStringList texts;
    const QAbstractItemModel* list = Page().m_listImages->model();
    // Captions and tooltips are displayed with a mark for a line break; their text with the real
    // CR LF comes through a role of its own.
    const bool kept = column == kColumnCaption || column == kColumnTooltip;
    for (int row = 0; row < list->rowCount(); ++row)
        texts.append(list->index(row, column)
                         .data(kept ? CCaptionsModel::kCellTextRole : Qt::DisplayRole)
                         .toString());
    return texts;
}

QStringList CCaptionsSandbox::ImageNames() const {
    QStringList names;
    for (const IMAGEENTRY& entry : m_rFixture.Sheet().m_arrImages)
        names.append(QFileInfo(FromSetting(entry.m_strKey)).fileName());
    return names;
}

int CCaptionsSandbox::FocusedRow() const {
    const QModelIndex current = Page().m_listImages->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void CCaptionsSandbox::ClickRow(int row) const {
    QTreeView* list = Page().m_listImages;
    const QModelIndex index = list->model()->index(row, kColumnFileName);
    // A row outside the viewport cannot be clicked, so it is scrolled into view before its
    // rectangle is taken.
    list->scrollTo(index);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
    CWizardFixture::Settle();
}

// Fields are written as given, so line breaks inside them must already be encoded. The destination
// folder must exist: opening a file does not create it.
void CCaptionsSandbox::WriteComments(const QList<CCaptionRecord>& records) const {
    QFile file(CommentsPath());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    for (const CCaptionRecord& record : records)
        file.write(record.m_key + "\r\n" + record.m_caption + "\r\n" + record.m_tooltip + "\r\n");
}

QList<CCaptionRecord> CCaptionsSandbox::ReadComments() const {
    QFile file(CommentsPath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The LF at the very end leaves an empty last piece: one record splits into four pieces and is
    // three lines once that is dropped.
    QList<QByteArray> lines = file.readAll().split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    // Every line ends with CR LF and every record has three lines; anything else shows up as
    // a record that matches no expectation.
    if (lines.size() % 3 != 0)
        return {{"<not three lines per record>", {}, {}}};
    QList<CCaptionRecord> records;
    for (QByteArray& line : lines) {
        if (!line.endsWith('\r'))
            return {{"<line without CR LF>", line, {}}};
        line.chop(1);
    }
    for (qsizetype i = 0; i < lines.size(); i += 3)
        records.append({lines[i], lines[i + 1], lines[i + 2]});
    return records;
}

CCaptionRecord FindRecord(const QList<CCaptionRecord>& records, const QByteArray& key) {
    for (const CCaptionRecord& record : records)
        if (record.m_key == key)
            return record;
    return {};
}

CWidgetWatcher::CWidgetWatcher(std::function<QWidget*()> find, std::function<void(QWidget*)> act) {
    // The timer is a member, so destroying the watcher ends the polling. Whatever the two
    // functions hold by reference must live that long.
    QObject::connect(&m_timer, &QTimer::timeout, [this, find, act] {
        if (QWidget* widget = find()) {
            // Stopped before acting: act may run an event loop of its own, in which the timer
            // would fire and act again.
            m_timer.stop();
            m_bActed = true;
            act(widget);
        }
    });
    m_timer.start(5);
}

QStringList ChooseFromMenu(QPushButton* plus, const QString& entry) {
    QStringList shown;
    // The watcher must be polling before the click, which may return only after the menu has
    // closed.
    const CWidgetWatcher watcher([] { return QApplication::activePopupWidget(); },
                                 [&](QWidget* popup) {
                                     auto* menu = qobject_cast<QMenu*>(popup);
                                     QAction* chosen = nullptr;
                                     for (QAction* action : menu->actions()) {
                                         shown.append(action->isSeparator() ? QStringLiteral("-")
                                                                            : action->text());
                                         if (!action->isSeparator() && action->text() == entry)
                                             chosen = action;
                                     }
                                     // Without a match, as with an empty entry, the menu is closed
                                     // here so that the click can return; the entries are all
                                     // collected by then.
                                     if (!chosen) {
                                         menu->close();
                                         return;
                                     }
                                     menu->setActiveAction(chosen);
                                     QTest::keyClick(menu, Qt::Key_Return);
                                 });
    QTest::mouseClick(plus, Qt::LeftButton);
    CWizardFixture::Settle();
    return shown;
}

std::unique_ptr<CWidgetWatcher> WhenTextsDialogOpens(std::function<void(CAddTextToolDlg*)> act) {
    // Callers must keep the returned pointer, as dropping it ends the polling. Another kind of
    // modal widget casts to null and the search goes on.
    return std::make_unique<CWidgetWatcher>(
        [] { return qobject_cast<CAddTextToolDlg*>(QApplication::activeModalWidget()); },
        [act](QWidget* dialog) { act(static_cast<CAddTextToolDlg*>(dialog)); });
}
