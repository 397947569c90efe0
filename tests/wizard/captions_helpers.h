// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The captions page in a sandbox: a source folder of small pictures, a destination with or
// without a captions file, the page reached through the sheet; and the user's ways in: rows
// clicked, "+" menus and the texts dialog answered while they are open.
#include "wizard_fixture.h"

#include "wizard/pages/add_text_tool_dialog.h"

#include <QByteArray>
#include <QStringList>
#include <QTimer>
#include <functional>

class QMenu;

struct CCaptionRecord {
    QByteArray m_key;
    QByteArray m_caption; // as written in the file (encoded)
    QByteArray m_tooltip;
    bool operator==(const CCaptionRecord&) const = default;
};

// The record with that key; an empty one when there is none.
CCaptionRecord FindRecord(const QList<CCaptionRecord>& records, const QByteArray& key);

class CCaptionsSandbox {
  public:
    explicit CCaptionsSandbox(CWizardFixture& fixture) : m_rFixture(fixture) {}

    // Pictures with these names in work/<folder>; names ending in ".bad" hold no picture and
    // are saved under the name without that ending.
    QString MakeSource(const QStringList& names, const QString& folder = QStringLiteral("photos"));
    // Starts the wizard with these folders set and shows the captions page.
    void Enter(const QString& source, const QString& dest);
    // The usual case: pictures in work/photos, destination work/out.
    void Enter(const QStringList& names);

    CAlbumateImageSentence& Page() const { return m_rFixture.Sheet().m_pageImageSentence; }
    QString Dest() const { return m_rFixture.Work(QStringLiteral("out")); }
    QString CommentsPath() const { return Dest() + QStringLiteral("/_comments.txt"); }
    // The caption key of a picture in work/photos.
    QByteArray KeyOf(const QString& name, const QString& folder = QStringLiteral("photos")) const;

    // Column texts of every row, and the file names of the sheet's image list.
    QStringList Column(int column) const;
    QStringList ImageNames() const;
    int FocusedRow() const;
    void ClickRow(int row) const;

    void WriteComments(const QList<CCaptionRecord>& records) const;
    QList<CCaptionRecord> ReadComments() const;

  private:
    CWizardFixture& m_rFixture;
};

// Runs `act` on the first widget `find` returns, polling while it lives (also inside the
// nested loops of menus and modal dialogs).
class CWidgetWatcher {
  public:
    CWidgetWatcher(std::function<QWidget*()> find, std::function<void(QWidget*)> act);
    bool Acted() const { return m_bActed; }

  private:
    QTimer m_timer;
    bool m_bActed = false;
};

// Clicks the "+" button and chooses the entry with that text (none: the menu is closed);
// returns the entries the menu showed, "-" for a separator.
QStringList ChooseFromMenu(QPushButton* plus, const QString& entry);

// Answers the texts dialog when it opens.
std::unique_ptr<CWidgetWatcher> WhenTextsDialogOpens(std::function<void(CAddTextToolDlg*)> act);
