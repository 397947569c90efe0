// SPDX-License-Identifier: GPL-3.0-or-later
// "Add text tool": which stored texts it lists, adding and editing texts, what OK and Cancel
// store, and the texts reaching the "+" menus.
#include "captions_helpers.h"

#include "gui/sheet/limited_text_edit.h"
#include "tests/support/widget_checks.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

// Drives the dialog with mouse and key events and compares its list, its text box and the stored
// profile with what is expected. The profile section "Sentence" holds the texts as Number0,
// Number1 and so on, with their count in Number. Tests start the fixture, store texts, and only
// then build the dialog, because it lists what is stored. After OK or Cancel they read the profile
// back, and the last test follows a new text from the dialog to a page's menus and caption.
void StoreTexts(CAlbumateApp& app, const QStringList& texts) {
    for (int n = 0; n < texts.size(); ++n)
        app.WriteProfileString("Sentence", QStringLiteral("Number%1").arg(n), texts[n]);
    app.WriteProfileInt("Sentence", "Number", static_cast<int>(texts.size()));
}

// The default "-" tells a missing entry from a text stored as empty. Reading a given number of
// entries, not the stored count, also shows leftovers beyond that count.
QStringList ProfileTexts(const CAlbumateApp& app, int count) {
    QStringList texts;
    for (int n = 0; n < count; ++n)
        texts.append(app.GetProfileString("Sentence", QStringLiteral("Number%1").arg(n), "-"));
    return texts;
}

QStringList Listed(const CAddTextToolDlg& dialog) {
    QStringList texts;
    for (int row = 0; row < dialog.m_listTexts->count(); ++row)
        texts.append(dialog.m_listTexts->item(row)->text());
    return texts;
}

// Goes by the selection, not the current row, which a list can keep with nothing selected; -1
// means no selection.
int SelectedRow(const CAddTextToolDlg& dialog) {
    const QList<QListWidgetItem*> selected = dialog.m_listTexts->selectedItems();
    return selected.isEmpty() ? -1 : dialog.m_listTexts->row(selected.first());
}

void ClickText(CAddTextToolDlg& dialog, int row) {
    QListWidget* list = dialog.m_listTexts;
    // visualItemRect is in viewport coordinates, so the click goes to the viewport rather than to
    // the list. The row must exist.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(row)).center());
}

// Key events make the edit emit textEdited, which setText() does not. For an empty text the Delete
// key alone does the work, as keyClicks then sends nothing.
void Retype(QLineEdit* edit, const QString& text) {
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

} // namespace

// Qt Test runs the private slots as tests and takes the rows for a slot from the one with the same
// name plus _data. A helper must therefore stay out of the slots section, or it would be run as a
// test.
class CAddTextToolTest : public QObject {
    Q_OBJECT

  private slots:
    void ListsTheStoredTextsWithoutTheEmptyOnes() {
        CWizardFixture f;
        f.Start();
        // The count becomes 4, covering Number0 to Number3, so the Number4 written next lies just
        // beyond it.
        StoreTexts(f.App(), {"First", "", "Third", "Fourth"});
        // A text beyond the count is not listed.
        f.App().WriteProfileString("Sentence", "Number4", "Uncounted");
        CAddTextToolDlg dialog(&f.Sheet());
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Add text tool"));
        QCOMPARE(Listed(dialog), QStringList({"First", "Third", "Fourth"}));
        QCOMPARE(SelectedRow(dialog), -1);
        QVERIFY(dialog.m_editText->text().isEmpty());
    }

    // Tab reads the dialog in order, shortcut letters are unique and every control has a name.
    void KeyboardAndNames() {
        CWizardFixture f;
        f.Start();
        StoreTexts(f.App(), {"One"});
        CAddTextToolDlg dialog(&f.Sheet());
        dialog.show();
        dialog.activateWindow();
        // Focus and Tab handling depend on the active window, so the check waits for activation
        // before it presses keys.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        // TabCycle starts from this widget; without a focus widget it would return an empty cycle.
        QCOMPARE(dialog.focusWidget(), dialog.m_listTexts);
        const QString order = TabOrderFaults(TabCycle(&dialog));
        QVERIFY2(order.isEmpty(), qPrintable(order));
        const QString mnemonics = MnemonicFaults(&dialog);
        QVERIFY2(mnemonics.isEmpty(), qPrintable(mnemonics));
        const QString names = AccessibleNameFaults(&dialog);
        QVERIFY2(names.isEmpty(), qPrintable(names));
    }

    void AddNew_data() {
        QTest::addColumn<int>("selectFirst");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("empty box: New text") << -1 << "" << QStringList{"One", "New text"};
        // -1 leaves every row unselected, so the typed text goes only into the new row.
        QTest::newRow("typed text") << -1 << "Studio" << QStringList{"One", "Studio"};
        // Typing with row 0 selected turns "One" into "Studio" at once, and the button then adds a
        // second "Studio".
        QTest::newRow("typed while a row is selected: that row changes too")
            << 0 << "Studio" << QStringList{"Studio", "Studio"};
    }
    void AddNew() {
        QFETCH(int, selectFirst);
        QFETCH(QString, typed);
        QFETCH(QStringList, listed);
        CWizardFixture f;
        f.Start();
        StoreTexts(f.App(), {"One"});
        CAddTextToolDlg dialog(&f.Sheet());
        dialog.show();
        if (selectFirst >= 0)
            ClickText(dialog, selectFirst);
        Retype(dialog.m_editText, typed);
        QTest::mouseClick(dialog.m_btnAddNew, Qt::LeftButton);
        QCOMPARE(Listed(dialog), listed);
        // The new row is the last one, and its text is in the box even when the box was empty
        // before the click.
        QCOMPARE(SelectedRow(dialog), listed.size() - 1);
        QCOMPARE(dialog.m_editText->text(), listed.last());
        // The new row is selected: typing edits it.
        QTest::keyClicks(dialog.m_editText, "!");
        QCOMPARE(Listed(dialog).last(), listed.last() + "!");
    }

    void SelectingATextAndTypingEditsIt() {
        CWizardFixture f;
        f.Start();
        StoreTexts(f.App(), {"Alpha", "Beta", "Gamma"});
        CAddTextToolDlg dialog(&f.Sheet());
        dialog.show();
        ClickText(dialog, 1);
        QCOMPARE(dialog.m_editText->text(), QStringLiteral("Beta"));
        Retype(dialog.m_editText, "Delta");
        QCOMPARE(Listed(dialog), QStringList({"Alpha", "Delta", "Gamma"}));
        QCOMPARE(SelectedRow(dialog), 1);
        // Selecting another row loads its text into the box; the list must stay as it was, with
        // neither "Delta" nor "Gamma" copied to the wrong row.
        ClickText(dialog, 2);
        QCOMPARE(dialog.m_editText->text(), QStringLiteral("Gamma"));
        QCOMPARE(Listed(dialog), QStringList({"Alpha", "Delta", "Gamma"}));
    }

    void OkStoresTheListAndCancelNothing_data() {
        QTest::addColumn<bool>("add");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("stored"); // Number0 .. Number4, "-" for none
        // Stored: One, "", Three, Four; listed: One, Three, Four. "Three" is then edited to
        // "" and "Five" may be added.
        QTest::newRow("OK") << true << true << 4 << QStringList{"One", "", "Four", "Five", "-"};
        // The three rows go to Number0 to Number2 and the count becomes 3. Number3 is not erased,
        // so it still holds the "Four" stored at the start.
        QTest::newRow("OK, fewer rows than before: the old last text stays, uncounted")
            << false << true << 3 << QStringList{"One", "", "Four", "Four", "-"};
        // The count and all entries must be as StoreTexts left them, even though the list was
        // edited.
        QTest::newRow("Cancel") << true << false << 4
                                << QStringList{"One", "", "Three", "Four", "-"};
    }
    void OkStoresTheListAndCancelNothing() {
        QFETCH(bool, add);
        QFETCH(bool, ok);
        QFETCH(int, count);
        QFETCH(QStringList, stored);
        CWizardFixture f;
        f.Start();
        StoreTexts(f.App(), {"One", "", "Three", "Four"});
        CAddTextToolDlg dialog(&f.Sheet());
        dialog.show();
        // Row 1 is "Three", not the empty text at Number1, because the empty one is not listed and
        // the later rows move up.
        ClickText(dialog, 1);
        Retype(dialog.m_editText, "");
        if (add) {
            // Without this, typing "Five" would go into the emptied row as well as the new one.
            dialog.m_listTexts->clearSelection();
            Retype(dialog.m_editText, "Five");
            QTest::mouseClick(dialog.m_btnAddNew, Qt::LeftButton);
        }
        // A row emptied by editing stays in the open dialog, and OK stores it as an empty text;
        // empty texts are dropped only when a dialog loads them.
        QCOMPARE(Listed(dialog),
                 add ? QStringList({"One", "", "Four", "Five"}) : QStringList({"One", "", "Four"}));
        QTest::mouseClick(
            dialog.m_buttons->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel),
            Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), ok ? int(QDialog::Accepted) : int(QDialog::Rejected));
        // The default -1 would show a missing count, which no row expects.
        QCOMPARE(f.App().GetProfileInt("Sentence", "Number", -1), count);
        QCOMPARE(ProfileTexts(f.App(), 5), stored);
        // A text made empty is skipped the next time.
        CAddTextToolDlg again(&f.Sheet());
        QVERIFY(!Listed(again).contains(QString()));
    }

    void EnterInTheTextBoxIsOk() {
        CWizardFixture f;
        f.Start();
        StoreTexts(f.App(), {"One"});
        CAddTextToolDlg dialog(&f.Sheet());
        dialog.show();
        ClickText(dialog, 0);
        Retype(dialog.m_editText, "Changed");
        // Return goes to the text box, not to a button, and must both close the dialog as accepted
        // and store the edit.
        QTest::keyClick(dialog.m_editText, Qt::Key_Return);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(ProfileTexts(f.App(), 1), QStringList({"Changed"}));
    }

    void TextsAddedInTheDialogReachTheMenus() {
        CWizardFixture f;
        CCaptionsSandbox s(f);
        s.Enter({"a.jpg", "b.jpg"});
        CAlbumateImageSentence& page = s.Page();
        TypeIntoCaption(page, "kept");
        // The handler is set up before the menu entry that opens the dialog is chosen. It ends by
        // pressing OK, so the modal dialog does not stay open.
        const auto watcher = WhenTextsDialogOpens([](CAddTextToolDlg* dialog) {
            QVERIFY(dialog->isModal());
            // This test stores no texts itself, so these three are the ones listed at the start.
            QCOMPARE(Listed(*dialog),
                     QStringList({"Photographer", "Photographed by", "Copyright by"}));
            QTest::keyClicks(dialog->m_editText, "Studio & Co");
            QTest::mouseClick(dialog->m_btnAddNew, Qt::LeftButton);
            QTest::mouseClick(dialog->m_buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
        });
        ChooseFromMenu(page.m_btnTooltipTexts, "Add new text");
        QVERIFY(watcher->Acted());
        // Nothing else changed.
        QCOMPARE(page.m_editCaption->toPlainText(), QStringLiteral("kept"));
        // The text was added from the tooltip button's menu, yet it goes only into the list of
        // texts: both pictures keep an empty tooltip.
        QCOMPARE(s.Column(kColumnTooltip), QStringList({"", ""}));
        // A single '&' in a menu marks a shortcut letter, so the entry shows the ampersand
        // doubled. The caption below must get the plain text with one.
        const QStringList shown = ChooseFromMenu(page.m_btnCaptionTexts, "Studio && Co");
        // Only the first four entries are compared; what the menu holds after the texts is left
        // open.
        QCOMPARE(shown.mid(0, 4),
                 QStringList({"Photographer", "Photographed by", "Copyright by", "Studio && Co"}));
        // The text goes in at the cursor, which TypeIntoCaption left at the start, and no blank is
        // added before "kept".
        QCOMPARE(page.m_editCaption->toPlainText(), QStringLiteral("Studio & Cokept"));
    }

  private:
    static void TypeIntoCaption(CAlbumateImageSentence& page, const QString& text) {
        QTest::keyClicks(page.m_editCaption, text);
        // With the cursor left at the end, an inserted text would follow the typed one, and the
        // test could not tell inserting at the cursor from appending.
        page.m_editCaption->moveCursor(QTextCursor::Start);
    }
};

// The class has Q_OBJECT in a .cpp file, so the .moc file included below has to come after its
// definition to supply the meta-object code.
GALVISTA_WIZARD_TEST(CAddTextToolTest);
#include "add_text_tool_dialog_test.moc"
