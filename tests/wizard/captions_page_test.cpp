// SPDX-License-Identifier: GPL-3.0-or-later
// The captions page: what activation shows, the list commands, the "+" menus and their bulk
// commands, inserting stored texts, the captions file written and read through the page, the
// scan only for a changed source folder, the caption limit, unreadable pictures and a
// destination that cannot be written.
#include "captions_helpers.h"

#include "gui/controls/bitmap_button.h"
#include "gui/controls/image_preview_static.h"
#include "gui/controls/thumbnail_cache.h"
#include "gui/sheet/limited_text_edit.h"
#include "tests/engine/exif_fixture.h"

#include <QAccessible>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLocale>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTreeView>

namespace {

// Drives the captions page as a user would and checks that the list, the sheet's image array, the
// two text boxes, the preview and the captions file agree afterwards. Each test builds its own
// fixture first and then a sandbox that refers to it, puts pictures and any captions file on disk,
// and only then shows the page, which reads both. Leaving the page saves the texts, so tests of
// the file call Next and read it back. The three names here are lower case and in name order, so
// they can be compared directly with the keys and with the order of a fresh scan.
const QStringList kThree = {QStringLiteral("a.jpg"), QStringLiteral("b.jpg"),
                            QStringLiteral("c.jpg")};

// Types into a box; "\n" is typed as Ctrl+Enter.
void TypeInto(CLimitedTextEdit* box, const QString& text) {
    // The caret is left where it is. In a box that has just been filled it stands at the start, so
    // typing "!" into "cap-b.jpg" gives "!cap-b.jpg".
    box->setFocus();
    // One Ctrl+Enter goes between two pieces: "one\ntwo" gives two pieces and one break, "a\n\nb"
    // three pieces and two breaks. An empty text gives one empty piece and types nothing.
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            QTest::keyClick(box, Qt::Key_Return, Qt::ControlModifier);
        for (QChar c : lines[i]) {
            // Beyond ASCII the keyboard gives the character as text only.
            if (c.unicode() < 128)
                QTest::keyClick(box, c.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
}

// Records captioning every picture "cap-<name>" and tooltipping it "tip-<name>".
QList<CCaptionRecord> NamedRecords(const CCaptionsSandbox& s, const QStringList& names) {
    // KeyOf is called with its default folder, so these records match only pictures made in
    // work/photos.
    QList<CCaptionRecord> records;
    for (const QString& name : names)
        records.append({s.KeyOf(name), "cap-" + name.toUtf8(), "tip-" + name.toUtf8()});
    return records;
}

// Gives the expected caption or tooltip column for pictures in the given order, matching the texts
// of NamedRecords: "cap-" and "b.jpg" make "cap-b.jpg".
QStringList Prefixed(const QString& prefix, const QStringList& names) {
    QStringList texts;
    for (const QString& name : names)
        texts.append(prefix + name);
    return texts;
}

// A map's text as the run reads it; "<none>" when the key is missing.
QString MapText(const CCaptionMap& map, const std::string& key) {
    // Looked up with find because an entry with an empty text and no entry at all are different
    // results, and operator[] would not work on a const map.
    const auto found = map.find(key);
    return found == map.end() ? QStringLiteral("<none>") : QString::fromStdString(found->second);
}

// The box gives a line break as a single "\n", while the list's columns give the same break as
// "\r\n"; expected values differ accordingly.
QString BoxText(const CLimitedTextEdit* box) {
    return box->toPlainText();
}

} // namespace

// Runs a list command as a user gives it: a button's object name, "Alt+Up" or "Alt+Down", or
// a drop of the focused row as the list makes it: "drop before N", "drop onto N" or "drop at
// the end". "remove, " first removes the focused row.
void Command(CAlbumateImageSentence& page, QString command) {
    // The prefix "remove, " is eight characters long, so "remove, drop before 0" goes on as "drop
    // before 0". That second command then works on the row that took the focus after the removal.
    if (command.startsWith(QStringLiteral("remove, "))) {
        QTest::mouseClick(page.m_btnRemove, Qt::LeftButton);
        command = command.mid(8);
    }
    if (command == QStringLiteral("Alt+Up") || command == QStringLiteral("Alt+Down")) {
        const int key = command == QStringLiteral("Alt+Up") ? Qt::Key_Up : Qt::Key_Down;
        QTest::keyClick(page.m_listImages, Qt::Key(key), Qt::AltModifier);
        return;
    }
    if (command.startsWith(QStringLiteral("drop"))) {
        QAbstractItemModel* model = page.m_listImages->model();
        // The dragged row is whatever is selected at this moment, so the caller has to click a row
        // first. The indexes cover all the cells of that row, as in a real drag.
        const QModelIndexList dragged = page.m_listImages->selectionModel()->selectedIndexes();
        std::unique_ptr<QMimeData> data(model->mimeData(dragged));
        QVERIFY(data);
        // The last word is the target: "drop before 3" gives 3. For "drop at the end" the word
        // "end" converts to 0, which the last branch does not use.
        const int target = command.section(QLatin1Char(' '), -1).toInt();
        // The three calls follow Qt's convention for drops. A row number with no parent means
        // between rows, -1 with a valid index means on that row, and -1 with no index means the
        // empty area below. The model is called directly, so whatever a view does after a move is
        // not part of the test.
        if (command.startsWith(QStringLiteral("drop before ")))
            model->dropMimeData(data.get(), Qt::MoveAction, target, 0, {});
        else if (command.startsWith(QStringLiteral("drop onto ")))
            model->dropMimeData(data.get(), Qt::MoveAction, -1, -1, model->index(target, 0));
        else
            model->dropMimeData(data.get(), Qt::MoveAction, -1, -1, {});
        return;
    }
    // Any other command is taken as a button's object name. A misspelt name fails the QVERIFY, but
    // that returns from this function only, and the calling test carries on with its own
    // comparisons.
    auto* pressed = page.findChild<CBitmapButton*>(command);
    QVERIFY(pressed);
    QTest::mouseClick(pressed, Qt::LeftButton);
}

// Qt Test runs each private slot as a test, and runs it once for each row of the slot with the
// same name and "_data", where there is one. No state is kept in the class, so the tests do not
// depend on their order.
class CCaptionsPageTest : public QObject {
    Q_OBJECT

  private slots:
    void ActivationListsThePicturesAndShowsTheFirst() {
        CWizardFixture f;
        CCaptionsSandbox s(f);
        // Given out of order and with capitals on purpose: the list has to sort them as a.png,
        // b.jpg, photo.jpg.
        s.MakeSource({"b.jpg", "Photo.JPG", "a.png"});
        // The folder is made first because WriteComments cannot create the captions file without
        // it.
        f.MakeFolder("out");
        // Only one of three pictures has a record, so the other two rows show what a missing
        // record looks like: empty texts. The two bytes 0x10 0x11 stand for a line break in the
        // file.
        s.WriteComments({{s.KeyOf("a.png"), "first\x10\x11line", "tip a"}});
        s.Enter(f.Work("photos"), s.Dest());
        CAlbumateImageSentence& page = s.Page();
        QVERIFY(f.BackEnabled());
        QVERIFY(f.NextEnabled());
        const QAbstractItemModel* list = page.m_listImages->model();
        QCOMPARE(list->headerData(0, Qt::Horizontal), QStringLiteral("NN"));
        QCOMPARE(list->headerData(1, Qt::Horizontal), QStringLiteral("Source images"));
        QCOMPARE(list->headerData(2, Qt::Horizontal), QStringLiteral("Image comments"));
        QCOMPARE(list->headerData(3, Qt::Horizontal), QStringLiteral("Thumbnail comments"));
        QCOMPARE(s.Column(kColumnNumber), QStringList({"1", "2", "3"}));
        QCOMPARE(s.Column(kColumnFileName), QStringList({"a.png", "b.jpg", "photo.jpg"}));
        // One line break takes four forms in this test: 0x10 0x11 in the file, CR LF in the row's
        // text, a pilcrow in the row as displayed, and a single LF in the box.
        QCOMPARE(s.Column(kColumnCaption), QStringList({"first\r\nline", "", ""}));
        QCOMPARE(s.Column(kColumnTooltip), QStringList({"tip a", "", ""}));
        // A row is one line: the line break shows as a mark.
        QCOMPARE(list->index(0, kColumnCaption).data(), QStringLiteral("first\u00b6line"));
        QCOMPARE(s.FocusedRow(), 0);
        QVERIFY(page.m_listImages->selectionModel()->isRowSelected(0));
        QCOMPARE(page.m_wndPreview->ImagePath(), f.Work("photos/a.png"));
        QVERIFY(page.m_wndPreview->HasImage());
        QCOMPARE(BoxText(page.m_editCaption), QStringLiteral("first\nline"));
        QCOMPARE(BoxText(page.m_editTooltip), QStringLiteral("tip a"));
        QVERIFY(page.m_btnGoHead->isEnabled());
        QVERIFY(page.m_btnGoTail->isEnabled());
        // The picture opens by the name it has on disk; the list shows its key.
        s.ClickRow(2);
        QCOMPARE(page.m_wndPreview->ImagePath(), f.Work("photos/Photo.JPG"));
        QVERIFY(page.m_wndPreview->HasImage());
        QVERIFY(BoxText(page.m_editCaption).isEmpty());
        QVERIFY(BoxText(page.m_editTooltip).isEmpty());
    }

    // A row selected through the accessibility interface or with the keyboard becomes the
    // picture the boxes edit, as a click makes it.
    void SelectedRowTakesTheTyping_data() {
        QTest::addColumn<bool>("accessibility");
        QTest::newRow("accessibility interface") << true;
        QTest::newRow("keyboard") << false;
    }
    // Both ways of selecting have to end in the same state, so the checks after the branch are
    // shared. They go as far as typing, because a row may look selected while the boxes still edit
    // the previous one.
    void SelectedRowTakesTheTyping() {
        QFETCH(bool, accessibility);
        CWizardFixture f;
        CCaptionsSandbox s(f);
        s.Enter(kThree);
        CAlbumateImageSentence& page = s.Page();
        QCOMPARE(s.FocusedRow(), 0);
        if (accessibility) {
            QAccessibleInterface* list = QAccessible::queryAccessibleInterface(page.m_listImages);
            QVERIFY(list && list->tableInterface());
            // Rows are counted from 0, so 2 is the third picture, the same one that two presses of
            // Down reach from row 0.
            QVERIFY(list->tableInterface()->selectRow(2));
        } else {
            page.m_listImages->setFocus();
            QTest::keyClick(page.m_listImages, Qt::Key_Down);
            QTest::keyClick(page.m_listImages, Qt::Key_Down);
        }
        CWizardFixture::Settle();
        QCOMPARE(s.FocusedRow(), 2);
        QCOMPARE(page.m_wndPreview->ImagePath(), f.Work("photos/c.jpg"));
        page.m_editCaption->clear();
        TypeInto(page.m_editCaption, QStringLiteral("third"));
        // value() gives an empty string for a row that is not there, so a short list fails the
        // comparison instead of stopping the program.
        const QStringList captions = s.Column(kColumnCaption);
        QCOMPARE(captions.value(2), QStringLiteral("third"));
        // Row 0 had the focus before. Text found there would mean that the boxes were still tied
        // to the old row.
        QVERIFY(captions.value(0) != QStringLiteral("third"));
    }

    void SelectingARowShowsItsTexts() {
        CWizardFixture f;
        CCaptionsSandbox s(f);
        s.MakeSource(kThree);
        f.MakeFolder("out");
        s.WriteComments(NamedRecords(s, kThree));
        s.Enter(f.Work("photos"), s.Dest());
        CAlbumateImageSentence& page = s.Page();
        // Row 0 has the focus already, so the walk starts at 1 to make each click a real change.
        // It ends on row 0, from where one press of Down below leads to row 1.
        for (int row : {1, 2, 0}) {
            s.ClickRow(row);
            QCOMPARE(s.FocusedRow(), row);
            QCOMPARE(page.m_wndPreview->ImagePath(), f.Work("photos/" + kThree[row]));
            QCOMPARE(BoxText(page.m_editCaption), "cap-" + kThree[row]);
            QCOMPARE(BoxText(page.m_editTooltip), "tip-" + kThree[row]);
        }
        // The arrow keys move the selection as clicks do.
        page.m_listImages->setFocus();
        QTest::keyClick(page.m_listImages, Qt::Key_Down);
        QCOMPARE(s.FocusedRow(), 1);
        QCOMPARE(BoxText(page.m_editCaption), QStringLiteral("cap-b.jpg"));
        // Typing goes into the focused row only.
        TypeInto(page.m_editCaption, "!");
        TypeInto(page.m_editTooltip, "?");
        // The caret is at the start of a text just shown, so "!" lands before "cap-b.jpg". The
        // neighbours are compared too, to catch typing that reaches another row.
        QCOMPARE(s.Column(kColumnCaption), QStringList({"cap-a.jpg", "!cap-b.jpg", "cap-c.jpg"}));
        QCOMPARE(s.Column(kColumnTooltip), QStringList({"tip-a.jpg", "?tip-b.jpg", "tip-c.jpg"}));
    }

    void EmptySourceFolderListsNothingAndKeepsTheFile() {
        CWizardFixture f;
        CCaptionsSandbox s(f);
        // With no names this makes the folder and nothing in it, so the page has a valid source to
        // scan that holds no pictures.
        s.MakeSource({});
        f.MakeFolder("out");
        // The record belongs to a folder that is not the source, so the page has no row for it.
        // The literal is split after 0x11 because a hex escape takes in all hex digits that
        // follow, and the "ca" of "caption" would become part of it.
        const QList<CCaptionRecord> records = {{s.KeyOf("x.jpg", "gone"),
                                                "kept\x10\x11"
                                                "caption",
                                                "kept \"tip\""}};
        s.WriteComments(records);
        s.Enter(f.Work("photos"), s.Dest());
        CAlbumateImageSentence& page = s.Page();
        QCOMPARE(page.m_listImages->model()->rowCount(), 0);
        QVERIFY(BoxText(page.m_editCaption).isEmpty());
        QVERIFY(BoxText(page.m_editTooltip).isEmpty());
        QVERIFY(!page.m_btnGoHead->isEnabled());
        QVERIFY(!page.m_btnGoTail->isEnabled());
        // With no row to remove the button does nothing. In particular it does not give the
        // message about the last file, which is for a list of one.
        QTest::mouseClick(page.m_btnRemove, Qt::LeftButton);
        QVERIFY(f.m_arrMessages.empty());
        f.Next();
        QCOMPARE(f.ActivePage(), int(kPageReady));
        // The whole list is compared, so the record has to come through the save unchanged, with
        // its encoded line break and plain quotes, and nothing may be added to it.
        QCOMPARE(s.ReadComments(), records);
    }

    // Each row gives the pictures, the row clicked first, the command, and then the expected
    // order, the numbers shown, the focused row and the message. An empty message means that none
    // may appear.
    void ListCommands_data() {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("order");
        QTest::addColumn<QStringList>("numbers");
        QTest::addColumn<int>("focused");
        QTest::addColumn<QString>("message");
        const QStringList one = {"a.jpg"};
        const QStringList n123 = {"1", "2", "3"};
        QTest::newRow("move up on the first row")
            << kThree << 0 << "moveUpButton" << kThree << n123 << 0 << "";
        // Picture c goes from row 2 to row 1 and keeps the focus. After a move the numbers run
        // from 1 again, which is not so after a removal.
        QTest::newRow("move up") << kThree << 2 << "moveUpButton"
                                 << QStringList{"a.jpg", "c.jpg", "b.jpg"} << n123 << 1 << "";
        QTest::newRow("move down on the last row")
            << kThree << 2 << "moveDownButton" << kThree << n123 << 2 << "";
        QTest::newRow("move down") << kThree << 0 << "moveDownButton"
                                   << QStringList{"b.jpg", "a.jpg", "c.jpg"} << n123 << 1 << "";
        // Going to the head or the tail moves the focus only; the order of the pictures is the
        // same afterwards.
        QTest::newRow("go to head") << kThree << 2 << "goHeadButton" << kThree << n123 << 0 << "";
        QTest::newRow("go to tail") << kThree << 0 << "goTailButton" << kThree << n123 << 2 << "";
        // A removal leaves the numbers of the other pictures alone, so 2 and 3 remain here. The
        // focus stays on row 0, because there is no row above the removed one.
        QTest::newRow("remove the first")
            << kThree << 0 << "removeButton" << QStringList{"b.jpg", "c.jpg"}
            << QStringList{"2", "3"} << 0 << "";
        // The focus goes to the row above the removed one: from 1 to 0 here, and from 2 to 1 when
        // the last picture is removed.
        QTest::newRow("remove the middle")
            << kThree << 1 << "removeButton" << QStringList{"a.jpg", "c.jpg"}
            << QStringList{"1", "3"} << 0 << "";
        QTest::newRow("remove the last")
            << kThree << 2 << "removeButton" << QStringList{"a.jpg", "b.jpg"}
            << QStringList{"1", "2"} << 1 << "";
        // The list may not be emptied by hand: the only picture stays, with its number and the
        // focus, and the user is told why.
        QTest::newRow("remove the only picture")
            << one << 0 << "removeButton" << one << QStringList{"1"} << 0
            << "Last file can not be removed";
        QTest::newRow("move down the only picture")
            << one << 0 << "moveDownButton" << one << QStringList{"1"} << 0 << "";
        // The keys do what the buttons do.
        QTest::newRow("Alt+Up") << kThree << 2 << "Alt+Up" << QStringList{"a.jpg", "c.jpg", "b.jpg"}
                                << n123 << 1 << "";
        QTest::newRow("Alt+Up on the first row")
            << kThree << 0 << "Alt+Up" << kThree << n123 << 0 << "";
        QTest::newRow("Alt+Down") << kThree << 0 << "Alt+Down"
                                  << QStringList{"b.jpg", "a.jpg", "c.jpg"} << n123 << 1 << "";
        QTest::newRow("Alt+Down on the last row")
            << kThree << 2 << "Alt+Down" << kThree << n123 << 2 << "";
        // A row dropped before another row (or below the last one), as the list drops a
        // dragged row; the selection goes with the picture.
        QTest::newRow("dragged to the top")
            << kThree << 2 << "drop before 0" << QStringList{"c.jpg", "a.jpg", "b.jpg"} << n123 << 0
            << "";
        // Target 3 is one past the last row. Taking a out of row 0 moves the others up, so it ends
        // in row 2 and not in row 3.
        QTest::newRow("dragged below the last")
            << kThree << 0 << "drop before 3" << QStringList{"b.jpg", "c.jpg", "a.jpg"} << n123 << 2
            << "";
        // A drop onto a row puts the picture before that row. Here a goes before c, which was row
        // 2, and ends in row 1 because its own old place above is gone.
        QTest::newRow("dragged onto the next row")
            << kThree << 0 << "drop onto 2" << QStringList{"b.jpg", "a.jpg", "c.jpg"} << n123 << 1
            << "";
        QTest::newRow("dragged onto the empty area")
            << kThree << 1 << "drop at the end" << QStringList{"a.jpg", "c.jpg", "b.jpg"} << n123
            << 2 << "";
        // Picture b is in row 1, and "before 2" is the gap just below it, so order, numbers and
        // focus have to stay as they are.
        QTest::newRow("dragged to where it is")
            << kThree << 1 << "drop before 2" << kThree << n123 << 1 << "";
        // Removing c from row 2 leaves a and b with the focus on b. Dropping b before row 0 gives
        // b, a, and the move numbers them 1 and 2.
        QTest::newRow("dragged after a removal")
            << kThree << 2 << "remove, drop before 0" << QStringList{"b.jpg", "a.jpg"}
            << QStringList{"1", "2"} << 0 << "";
    }
    void ListCommands() {
        QFETCH(QStringList, names);
        QFETCH(int, start);
        QFETCH(QString, button);
        QFETCH(QStringList, order);
        QFETCH(QStringList, numbers);
        QFETCH(int, focused);
        QFETCH(QString, message);
        CWizardFixture f;
        CCaptionsSandbox s(f);
        s.MakeSource(names);
        f.MakeFolder("out");
        // Every picture gets a caption and a tooltip of its own, so a text that ends up beside the
        // wrong picture shows in the columns compared below.
        s.WriteComments(NamedRecords(s, names));
        s.Enter(f.Work("photos"), s.Dest());
        CAlbumateImageSentence& page = s.Page();
        s.ClickRow(start);
        Command(page, button);
        f.Settle();
        // The sheet's array and the list are compared separately: the list could show the new
        // order while the array, from which the sheet works, kept the old one.
        QCOMPARE(s.ImageNames(), order);
        QCOMPARE(s.Column(kColumnFileName), order);
        QCOMPARE(s.Column(kColumnNumber), numbers);
        // Captions and tooltips travel with their pictures.
        QCOMPARE(s.Column(kColumnCaption), Prefixed("cap-", order));
        QCOMPARE(s.Column(kColumnTooltip), Prefixed("tip-", order));
        QCOMPARE(s.FocusedRow(), focused);
        // Focus and selection are separate in Qt. A command could move the focus and leave the old
        // row selected as well, so exactly one selected row is required.
        const QModelIndexList selected = page.m_listImages->selectionModel()->selectedRows();
        QCOMPARE(selected.size(), 1);
        QCOMPARE(selected.first().row(), focused);
        // Preview and boxes are compared by the name expected in the focused row. This catches a
        // command that moves the row but leaves the details of another picture on show.
        QCOMPARE(page.m_wndPreview->ImagePath(), f.Work("photos/" + order[focused]));
        QCOMPARE(BoxText(page.m_editCaption), "cap-" + order[focused]);
        QCOMPARE(BoxText(page.m_editTooltip), "tip-" + order[focused]);
        QCOMPARE(f.LastMessage(), message);
        // back() needs at least one message, so title and buttons are looked at only for rows that
        // expect one.
        if (!message.isEmpty()) {
            QCOMPARE(f.m_arrMessages.back().m_strCaption, QStringLiteral("Information"));
            QCOMPARE(f.m_arrMessages.back().m_buttons,
                     QMessageBox::StandardButtons(QMessageBox::Ok));
        }
    }

    // With a single picture the head and the tail are the same row, so both buttons are disabled.
    // The test then brings more pictures in through a second folder, to see them enabled again on
    // the same page.
    void HeadAndTailNeedTwoPictures() {
        CWizardFixture f;
        CCaptionsSandbox s(f);
        s.Enter({"a.jpg"});
        QVERIFY(!s.Page().m_btnGoHead->isEnabled());
        QVERIFY(!s.Page().m_btnGoTail->isEnabled());
        QCOMPARE(s.Page().m_btnGoHead->CurrentBitmap(), CBitmapButton::kDisabled);
        // Back on the page after the source folder gained pictures, they work again.
        f.Next();
        s.MakeSource(kThree, "more");
        // The page scans again only when the source folder differs from the one it scanned last,
        // so the three pictures go into a new folder and not into the old one.
        f.App().m_strSourceFolder = ToSetting(f.Work("more"));
        f.Back();
        QCOMPARE(f.ActivePage(), int(kPageCaptions));
        QVERIFY(s.Page().m_btnGoHead->isEnabled());
        QVERIFY(s.Page().m_btnGoTail->isEnabled());
        QCOMPARE(s.Page().m_btnGoTail->CurrentBitmap(), CBitmapButton::kNormal);
        QTest::mouseClick(s.Page().m_btnGoTail, Qt::LeftButton);
        // The click shows that the button works and does not just look enabled: row 2 is the last
        // of the three pictures from the second folder.
        QCOMPARE(s.FocusedRow(), 2);
    }

    // Texts are typed before, between and after moves, so saving by row number would put them
    // beside the wrong pictures. The file has to pair them by key.
    void MovedCaptionsAreSavedUnderTheirOwnPictures() {
        CWizardFixture f;
        CCaptionsSandbox s(f);
        s.Enter(kThree);
        CAlbumateImageSentence& page = s.Page();
        TypeInto(page.m_editCaption, "for a");
        // Two moves take a from row 0 to row 2 and the focus goes with it, so the tooltip typed
        // next still belongs to a.
        QTest::mouseClick(page.m_btnMoveDown, Qt::LeftButton);
        QTest::mouseClick(page.m_btnMoveDown, Qt::LeftButton);
        TypeInto(page.m_editTooltip, "tip a");
        // After the moves the order is b, c, a, so row 0 is now b and "for b" has to be saved for
        // it.
        s.ClickRow(0);
        TypeInto(page.m_editCaption, "for b");
        f.Next();
        const QList<CCaptionRecord> records = s.ReadComments();
        // Picture c was given no text and still gets a record, with both fields empty. That makes
        // three records for three pictures.
        QCOMPARE(records.size(), 3);
        QCOMPARE(FindRecord(records, s.KeyOf("a.jpg")),
                 CCaptionRecord({s.KeyOf("a.jpg"), "for a", "tip a"}));
        QCOMPARE(FindRecord(records, s.KeyOf("b.jpg")),
                 CCaptionRecord({s.KeyOf("b.jpg"), "for b", ""}));
        QCOMPARE(FindRecord(records, s.KeyOf("c.jpg")), CCaptionRecord({s.KeyOf("c.jpg"), "", ""}));
        // What the run reads: the maps hold the file's records.
        QCOMPARE(MapText(f.Sheet().m_mapDescriptions, s.KeyOf("a.jpg").toStdString()),
                 QStringLiteral("for a"));
        QCOMPARE(MapText(f.Sheet().m_mapTooltips, s.KeyOf("a.jpg").toStdString()),
                 QStringLiteral("tip a"));
        // Saving leaves the order made by hand alone; it does not sort the list by name again.
        QCOMPARE(s.ImageNames(), QStringList({"b.jpg", "c.jpg", "a.jpg"}));
    }

    // The same four cases run for captions and for tooltips. An empty entry matches nothing in the
    // menu, so that case shows what opening and closing the menu alone does: nothing.
    void BulkCommands_data() {
        QTest::addColumn<int>("side");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QStringList>("texts");
        const int caption = CAlbumateImageSentence::kCaptionSide;
        const int tooltip = CAlbumateImageSentence::kTooltipSide;
        // Row 0 is focused and its box holds "A"; row 1 is empty and row 2 holds "C".
        for (int side : {caption, tooltip}) {
            const QByteArray name = side == caption ? "caption: " : "tooltip: ";
            QTest::newRow(name + "all images")
                << side << "Apply current text for all images" << QStringList{"A", "A", "A"};
            // "Without description" goes by whether the text is empty: row 1 takes the "A" and row
            // 2 keeps its "C".
            QTest::newRow(name + "images without description")
                << side << "Apply current text for images without description"
                << QStringList{"A", "A", "C"};
            QTest::newRow(name + "clear")
                << side << "Clear all descriptions" << QStringList{"", "", ""};
            QTest::newRow(name + "nothing chosen") << side << "" << QStringList{"A", "", "C"};
        }
    }
    void BulkCommands() {
        QFETCH(int, side);
        QFETCH(QString, entry);
        QFETCH(QStringList, texts);
        CWizardFixture f;
        CCaptionsSandbox s(f);
        s.MakeSource(kThree);
        f.MakeFolder("out");
        // Both sides start with the same three texts. A command that worked on the wrong side, or
        // on both, would then show in the column that has to stay A, empty, C.
        s.WriteComments({{s.KeyOf("a.jpg"), "A", "A"},
                         {s.KeyOf("b.jpg"), "", ""},
                         {s.KeyOf("c.jpg"), "C", "C"}});
        s.Enter(f.Work("photos"), s.Dest());
        CAlbumateImageSentence& page = s.Page();
        const bool captionSide = side == CAlbumateImageSentence::kCaptionSide;
        QPushButton* plus = captionSide ? page.m_btnCaptionTexts : page.m_btnTooltipTexts;
        const QStringList shown = ChooseFromMenu(plus, entry);
        // The menu's whole content is compared, in order. The first three entries are the texts
        // present when none were stored, and a "-" stands for a separator.
        QCOMPARE(shown, QStringList({"Photographer", "Photographed by", "Copyright by", "-",
                                     "Add new text", "-", "Apply current text for all images",
                                     "Apply current text for images without description",
                                     "Clear all descriptions"}));
        QCOMPARE(s.Column(captionSide ? kColumnCaption : kColumnTooltip), texts);
        // The other side and the box are untouched.
        QCOMPARE(s.Column(captionSide ? kColumnTooltip : kColumnCaption),
                 QStringList({"A", "", "C"}));
        // The box keeps its "A" in all four cases, also after "Clear all descriptions", when the
        // text of the focused row in the list is already empty.
        QCOMPARE(BoxText(captionSide ? page.m_editCaption : page.m_editTooltip),
                 QStringLiteral("A"));
    }

    // A text with a line break goes from the box, where the break is one LF, into both rows, where
    // it is CR LF, and back into the box for row 1. It must not gain or lose characters on the
    // way.
    void ApplyingAMultiLineText() {
        CWizardFixture f;
        CCaptionsSandbox s(f);
        s.Enter({"a.jpg", "b.jpg"});
        TypeInto(s.Page().m_editCaption, "one\ntwo");
        ChooseFromMenu(s.Page().m_btnCaptionTexts, "Apply current text for all images");
        QCOMPARE(s.Column(kColumnCaption), QStringList({"one\r\ntwo", "one\r\ntwo"}));
        s.ClickRow(1);
        QCOMPARE(BoxText(s.Page().m_editCaption), QStringLiteral("one\ntwo"));
    }

    // The caret is expected just behind the inserted text, at the start of the selection plus the
    // length of the entry. "Photographed by" has 15 characters, so from position 2 it ends at 17;
    // "Photographer" has 12 and ends at 14.
    void InsertStoredText_data() {
        QTest::addColumn<int>("side");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("anchor");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("result");
        QTest::addColumn<int>("caret");
        const int caption = CAlbumateImageSentence::kCaptionSide;
        const int tooltip = CAlbumateImageSentence::kTooltipSide;
        QTest::newRow("empty box") << caption << "" << 0 << 0 << "Photographer"
                                   << "Photographer" << 12;
        QTest::newRow("caret at the end") << caption << "Shot. " << 6 << 6 << "Copyright by"
                                          << "Shot. Copyright by" << 18;
        QTest::newRow("caret in the middle") << caption << "abcd" << 2 << 2 << "Photographed by"
                                             << "abPhotographed bycd" << 17;
        // The selected "cd" is not replaced: the entry goes in where the selection starts, and
        // "cd" follows it.
        QTest::newRow("selection stays after the text")
            << caption << "abcdef" << 2 << 4 << "Photographer"
            << "abPhotographercdef" << 14;
        // Here the caret stands at the start of the selection and its anchor at the end. The
        // result has to equal the forward case, so the insertion goes by the start of the
        // selection and not by the anchor.
        QTest::newRow("selection made backwards") << caption << "abcdef" << 4 << 2 << "Photographer"
                                                  << "abPhotographercdef" << 14;
        // The line break counts as one position in the box, so position 4 is the start of "two",
        // and 4 plus 12 gives 16.
        QTest::newRow("second line") << caption << "one\ntwo" << 4 << 4 << "Photographer"
                                     << "one\nPhotographertwo" << 16;
        QTest::newRow("tooltip, caret in the middle")
            << tooltip << "abcd" << 1 << 1 << "Copyright by"
            << "aCopyright bybcd" << 13;
        QTest::newRow("tooltip, selection") << tooltip << "abcdef" << 0 << 6 << "Photographer"
                                            << "Photographerabcdef" << 12;
    }
    void InsertStoredText() {
        QFETCH(int, side);
        QFETCH(QString, text);
        QFETCH(int, anchor);
        QFETCH(int, position);
        QFETCH(QString, entry);
        QFETCH(QString, result);
        QFETCH(int, caret);
        CWizardFixture f;
        CCaptionsSandbox s(f);
        s.Enter(kThree);
        CAlbumateImageSentence& page = s.Page();
        const bool captionSide = side == CAlbumateImageSentence::kCaptionSide;
        CLimitedTextEdit* box = captionSide ? page.m_editCaption : page.m_editTooltip;
        // The middle row is used so that a text stored one row too high or too low would show in a
        // neighbour, both of which have to stay empty.
        s.ClickRow(1);
        TypeInto(box, text);
        QTextCursor cursor = box->textCursor();
        // The first call sets caret and anchor together, and the second moves only the caret.
        // Equal values give no selection, and a smaller second value gives one made backwards.
        cursor.setPosition(anchor);
        cursor.setPosition(position, QTextCursor::KeepAnchor);
        // textCursor() returns a copy, so the change has no effect on the box until the cursor is
        // set again.
        box->setTextCursor(cursor);
        ChooseFromMenu(captionSide ? page.m_btnCaptionTexts : page.m_btnTooltipTexts, entry);
        QCOMPARE(BoxText(box), result);
        QCOMPARE(box->textCursor().position(), caret);
        // The expected text is written as the box shows it; the list holds the same text with CR
        // LF, which matters for the case with two lines.
        QString stored = result;
        stored.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        QCOMPARE(s.Column(captionSide ? kColumnCaption : kColumnTooltip),
                 QStringList({"", stored, ""}));
    }

    void StoredTextsBeyondTenNeverRunAFixedCommand_data() {
        QTest::addColumn<int>("number");
        // The numbers whose commands would collide with "Add new text", the two "Apply" and
        // "Clear all descriptions" were they counted from the first text's command.
        for (int number : {11, 12, 13, 14})
            QTest::newRow(qPrintable(QStringLiteral("text %1").arg(number))) << number;
    }
    // Stores 15 texts and picks one of high number from the menu. It has to be inserted like any
    // other text, without clearing or overwriting other rows and without opening the dialog.
    void StoredTextsBeyondTenNeverRunAFixedCommand() {
        QFETCH(int, number);
        CWizardFixture f;
        CCaptionsSandbox s(f);
        s.MakeSource(kThree);
        f.MakeFolder("out");
        s.WriteComments({{s.KeyOf("a.jpg"), "A", "A"}, {s.KeyOf("c.jpg"), "C", "C"}});
        // The steps of Enter are written out here because the stored texts have to be in the
        // settings after Start and before the page is shown.
        f.Start();
        QStringList texts;
        // Text 5 is empty and must not appear in the menu. The entries after it then stand one
        // place higher than their stored numbers, so a choice made by place alone would insert the
        // wrong text.
        for (int n = 0; n < 15; ++n)
            texts.append(n == 5 ? QString() : QStringLiteral("T%1").arg(n));
        for (int n = 0; n < texts.size(); ++n)
            f.App().WriteProfileString("Sentence", QStringLiteral("Number%1").arg(n), texts[n]);
        // The count covers the empty text as well: 15 are stored and 14 are shown.
        f.App().WriteProfileInt("Sentence", "Number", static_cast<int>(texts.size()));
        f.App().m_strSourceFolder = ToSetting(f.Work("photos"));
        f.App().m_strDestFolder = ToSetting(s.Dest());
        f.ShowPage(kPageCaptions);
        CAlbumateImageSentence& page = s.Page();
        bool dialogOpened = false;
        // Were "Add new text" run by mistake, its modal dialog would hold up the test. The watcher
        // closes it and notes that it was there, and the last check then fails.
        const auto watcher = WhenTextsDialogOpens([&](CAddTextToolDlg* dialog) {
            dialogOpened = true;
            dialog->reject();
        });
        // The entry is looked up before text 5 is taken out of the list below. Afterwards index 11
        // would give "T12" and not "T11".
        const QStringList shown = ChooseFromMenu(page.m_btnCaptionTexts, texts[number]);
        texts.removeAt(5);
        QCOMPARE(shown.mid(0, texts.size()), texts);
        // The caret is before the "A" that came from the file, so text 11 gives "T11A". Rows 1 and
        // 2 are checked next, since one of the "Apply" commands or the clearing would have changed
        // them.
        QCOMPARE(BoxText(page.m_editCaption), QStringLiteral("T%1A").arg(number));
        QCOMPARE(s.Column(kColumnCaption),
                 QStringList({QStringLiteral("T%1A").arg(number), "", "C"}));
        QCOMPARE(s.Column(kColumnTooltip), QStringList({"A", "", "C"}));
        QVERIFY(!dialogOpened);
    }

    // Each row follows a text from typing to the bytes in the file and back to the box. A line
    // break is written as 0x10 0x11 on both sides, while double quotes are encoded in captions
    // only.
    void CaptionsFileRoundTrip_data() {
        QTest::addColumn<int>("side");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("written");
        QTest::addColumn<QString>("shownAgain");
        const int caption = CAlbumateImageSentence::kCaptionSide;
        const int tooltip = CAlbumateImageSentence::kTooltipSide;
        QTest::newRow("caption line break")
            << caption << "one\ntwo" << QByteArray("one\x10\x11two") << "one\ntwo";
        // The encoding of quotes is one way: the file holds &quot; and the box shows &quot; on
        // return, not the quote that was typed.
        QTest::newRow("caption double quotes")
            << caption << "say \"cheese\"" << QByteArray("say &quot;cheese&quot;")
            << "say &quot;cheese&quot;";
        QTest::newRow("caption quote and two line breaks")
            << caption << "\"a\"\n\nb"
            << QByteArray("&quot;a&quot;\x10\x11\x10\x11"
                          "b")
            << "&quot;a&quot;\n\nb";
        QTest::newRow("tooltip double quotes")
            << tooltip << "say \"cheese\"" << QByteArray("say \"cheese\"") << "say \"cheese\"";
        QTest::newRow("tooltip line break")
            << tooltip << "one\ntwo" << QByteArray("one\x10\x11two") << "one\ntwo";
        // The file is UTF-8, so each accented letter takes two bytes. The literal is split after
        // 0x87 because the letter a that follows is a hex digit and would be read as part of the
        // escape.
        QTest::newRow("accents") << caption << QString::fromUtf8("Ça été")
                                 << QByteArray("\xc3\x87"
                                               "a \xc3\xa9t\xc3\xa9")
                                 << QString::fromUtf8("Ça été");
    }
    void CaptionsFileRoundTrip() {
        QFETCH(int, side);
        QFETCH(QString, typed);
        QFETCH(QByteArray, written);
        QFETCH(QString, shownAgain);
        CWizardFixture f;
        CCaptionsSandbox s(f);
        s.Enter({"a.jpg", "b.jpg"});
        const bool captionSide = side == CAlbumateImageSentence::kCaptionSide;
        const auto box = [&] {
            return captionSide ? s.Page().m_editCaption : s.Page().m_editTooltip;
        };
        TypeInto(box(), typed);
        // Leaving by Next is what writes the file. The text was typed for row 0, which is a.jpg,
        // so its record is the one to look at.
        f.Next();
        QCOMPARE(f.ActivePage(), int(kPageReady));
        const CCaptionRecord record = FindRecord(s.ReadComments(), s.KeyOf("a.jpg"));
        QCOMPARE(captionSide ? record.m_caption : record.m_tooltip, written);
        // The other field has to stay empty, which shows that caption and tooltip were not swapped
        // or both filled.
        QCOMPARE(captionSide ? record.m_tooltip : record.m_caption, QByteArray());
        f.Back();
        QCOMPARE(f.ActivePage(), int(kPageCaptions));
        QCOMPARE(BoxText(box()), shownAgain);
        // From then on the text is written unchanged.
        f.Next();
        const CCaptionRecord again = FindRecord(s.ReadComments(), s.KeyOf("a.jpg"));
        // The box now holds &quot; as plain text. The bytes have to be the same as after the first
        // save, so the ampersand is not encoded in its turn.
        QCOMPARE(captionSide ? again.m_caption : again.m_tooltip, written);
    }

    // The captions file may hold more than the page lists. Both kinds of extra record, one from
    // another folder and one for a picture taken off the list, have to survive the save.
    void RecordsOfOtherFoldersAndRemovedPicturesStay() {
        CWizardFixture f;
        CCaptionsSandbox s(f);
        s.MakeSource({"a.jpg", "b.jpg"});
        f.MakeFolder("out");
        const CCaptionRecord elsewhere = {"/elsewhere/x.jpg", "two\x10\x11lines &quot;q&quot;",
                                          "tip \"q\"\x10\x11two"};
        const CCaptionRecord removed = {s.KeyOf("b.jpg"), "caption b", "tooltip b"};
        s.WriteComments({elsewhere, removed});
        s.Enter(f.Work("photos"), s.Dest());
        s.ClickRow(1);
        // Row 1 was the last, so the focus falls back to row 0 and the text typed next belongs to
        // a.jpg.
        QTest::mouseClick(s.Page().m_btnRemove, Qt::LeftButton);
        TypeInto(s.Page().m_editCaption, "for a");
        f.Next();
        const QList<CCaptionRecord> records = s.ReadComments();
        // The three are the foreign record, the removed picture's and the one for a.jpg, which is
        // new. A save from the visible rows alone would leave just one.
        QCOMPARE(records.size(), 3);
        QCOMPARE(FindRecord(records, elsewhere.m_key), elsewhere);
        QCOMPARE(FindRecord(records, removed.m_key), removed);
        QCOMPARE(FindRecord(records, s.KeyOf("a.jpg")),
                 CCaptionRecord({s.KeyOf("a.jpg"), "for a", ""}));
        // The maps hold the records decoded; "&quot;" stays.
        QCOMPARE(MapText(f.Sheet().m_mapDescriptions, "/elsewhere/x.jpg"),
                 QStringLiteral("two\r\nlines &quot;q&quot;"));
        QCOMPARE(MapText(f.Sheet().m_mapTooltips, "/elsewhere/x.jpg"),
                 QStringLiteral("tip \"q\"\r\ntwo"));
        // The size is checked too, so the map has exactly these three captions, the removed
        // picture's among them.
        QCOMPARE(f.Sheet().m_mapDescriptions.size(), size_t(3));
    }

    // Writes the file by hand, since WriteComments ends each line with CR LF and could not produce
    // the bare line feeds.
    void LongLinesAndBareLineFeedsAreReadAsTheEngineReadsThem() {
        CWizardFixture f;
        CCaptionsSandbox s(f);
        s.MakeSource({"a.jpg", "b.jpg"});
        f.MakeFolder("out");
        const QByteArray longCaption(3000, 'x');
        {
            // The file lives in a block of its own so that it is closed, and its content written
            // out, before the page reads it.
            QFile file(s.CommentsPath());
            QVERIFY(file.open(QIODevice::WriteOnly));
            // A record with bare LF line ends, then one with a caption past 1022 characters.
            file.write(s.KeyOf("a.jpg") + "\nbare\ntip a\n");
            file.write(s.KeyOf("b.jpg") + "\r\n" + longCaption + "\r\ntip b\r\n");
        }
        s.Enter(f.Work("photos"), s.Dest());
        // The caption of 3000 characters has to arrive whole. Were it cut or split over several
        // lines, the tooltip behind it would be wrong as well.
        QCOMPARE(s.Column(kColumnCaption), QStringList({"bare", QString(longCaption)}));
        QCOMPARE(s.Column(kColumnTooltip), QStringList({"tip a", "tip b"}));
        f.Next();
        // ReadComments accepts only lines that end with CR LF. Finding the record therefore also
        // shows that the lines read with a bare LF were written back with CR LF.
        QCOMPARE(FindRecord(s.ReadComments(), s.KeyOf("b.jpg")).m_caption, longCaption);
    }

    // What counts is the text of the folder setting, not the folder it leads to: "photos/" names
    // the same place as "photos" and is still scanned again.
    void ScanOnlyWhenTheSourceFolderChanged_data() {
        QTest::addColumn<QString>("returnTo"); // the source folder on coming back
        QTest::addColumn<QStringList>("names");
        QTest::newRow("same folder: order and removal kept, no new file")
            << "photos" << QStringList{"c.jpg", "a.jpg"};
        QTest::newRow("another folder: scanned") << "other" << QStringList{"x.jpg", "y.jpg"};
        QTest::newRow("same folder, other spelling: scanned")
            << "photos/" << QStringList{"a.jpg", "c.jpg", "d.jpg"};
    }
    // The folder is changed on disk while another page is shown, and the list after the return
    // tells whether it was read again.
    void ScanOnlyWhenTheSourceFolderChanged() {
        QFETCH(QString, returnTo);
        QFETCH(QStringList, names);
        CWizardFixture f;
        CCaptionsSandbox s(f);
        s.Enter(kThree);
        s.MakeSource({"x.jpg", "y.jpg"}, "other");
        // From a, b, c the removal of row 1 leaves a, c. Row 1 is then c, and moving it up gives
        // c, a: an order that no scan would produce.
        s.ClickRow(1);
        QTest::mouseClick(s.Page().m_btnRemove, Qt::LeftButton);
        s.ClickRow(1);
        QTest::mouseClick(s.Page().m_btnMoveUp, Qt::LeftButton);
        QCOMPARE(s.ImageNames(), QStringList({"c.jpg", "a.jpg"}));
        f.Back();
        QCOMPARE(f.ActivePage(), int(kPageNames));
        // After these two steps the folder holds a, c and d. A fresh scan lists those three, while
        // a list that was kept still reads c, a.
        QFile::remove(f.Work("photos/b.jpg"));
        s.MakeSource({"d.jpg"});
        f.App().m_strSourceFolder = ToSetting(f.Work(returnTo));
        f.ShowPage(kPageCaptions);
        QCOMPARE(s.ImageNames(), names);
        QCOMPARE(s.Column(kColumnFileName), names);
        QCOMPARE(s.FocusedRow(), 0);
        QCOMPARE(s.Column(kColumnNumber).size(), names.size());
        // The last number equals the number of rows in all three cases. In the kept list this
        // holds because the move after the removal numbered the rows again.
        QCOMPARE(s.Column(kColumnNumber).last(), QString::number(names.size()));
    }

    // Typing stops at the limit, but inserting from the menu can go beyond it, so the length is
    // checked once more on leaving. A text of exactly 256 passes.
    void CaptionLimitWhenLeaving_data() {
        QTest::addColumn<int>("typed");        // characters typed
        QTest::addColumn<int>("lineBreaks");   // then typed with Ctrl+Enter
        QTest::addColumn<QString>("inserted"); // then inserted from the menu
        QTest::addColumn<bool>("next");        // Next, else Back
        QTest::addColumn<int>("boxLength");
        QTest::addColumn<bool>("stays");
        QTest::newRow("256 typed") << 256 << 0 << "" << true << 256 << false;
        QTest::newRow("typing stops at 256") << 300 << 0 << "" << true << 256 << false;
        // Each break counts as two: 250 and three breaks make 256, and a fourth would make 258.
        // The box holds each break as one character, so its length is 253 and not 256.
        QTest::newRow("line breaks count two each, as stored")
            << 250 << 10 << "" << true << 253 << false;
        // 250 characters and the 12 of "Photographer" make 262, so the page may not be left. The
        // next case shows that Back is held up in the same way as Next.
        QTest::newRow("inserted past 256, Next")
            << 250 << 0 << "Photographer" << true << 262 << true;
        QTest::newRow("inserted past 256, Back")
            << 250 << 0 << "Photographer" << false << 262 << true;
        QTest::newRow("inserted up to 256") << 244 << 0 << "Photographer" << true << 256 << false;
    }
    void CaptionLimitWhenLeaving() {
        QFETCH(int, typed);
        QFETCH(int, lineBreaks);
        QFETCH(QString, inserted);
        QFETCH(bool, next);
        QFETCH(int, boxLength);
        QFETCH(bool, stays);
        CWizardFixture f;
        CCaptionsSandbox s(f);
        s.Enter({"a.jpg"});
        CAlbumateImageSentence& page = s.Page();
        TypeInto(page.m_editCaption, QString(typed, QLatin1Char('w')));
        for (int i = 0; i < lineBreaks; ++i)
            QTest::keyClick(page.m_editCaption, Qt::Key_Return, Qt::ControlModifier);
        if (!inserted.isEmpty())
            ChooseFromMenu(page.m_btnCaptionTexts, inserted);
        QCOMPARE(page.m_editCaption->toPlainText().size(), boxLength);
        // The tooltip has no limit.
        TypeInto(page.m_editTooltip, QString(400, QLatin1Char('t')));
        QCOMPARE(page.m_editTooltip->toPlainText().size(), 400);
        next ? f.Next() : f.Back();
        // When the page may be left, no message appears and the long tooltip is in the file at its
        // full length of 400.
        if (!stays) {
            QVERIFY(f.m_arrMessages.empty());
            QCOMPARE(f.ActivePage(), int(next ? kPageReady : kPageNames));
            QCOMPARE(FindRecord(s.ReadComments(), s.KeyOf("a.jpg")).m_tooltip,
                     QByteArray(400, 't'));
            return;
        }
        QCOMPARE(f.ActivePage(), int(kPageCaptions));
        QCOMPARE(f.LastMessage(), QStringLiteral("Please enter no more than 256 characters."));
        QCOMPARE(f.Sheet().focusWidget(), page.m_editCaption);
        // A refused leave must not save anything: there was no captions file before, and there is
        // still none.
        QVERIFY(!QFile::exists(s.CommentsPath()));
    }

    // The middle picture cannot be decoded and is still a row like the others, with its caption.
    // Only the preview stays empty, and it has to recover when the next picture is chosen.
    void UnreadablePictureLeavesThePreviewEmpty() {
        CWizardFixture f;
        CCaptionsSandbox s(f);
        s.MakeSource({"a.jpg", "broken.jpg.bad", "c.png"});
        f.MakeFolder("out");
        s.WriteComments({{s.KeyOf("broken.jpg"), "still captioned", ""}});
        s.Enter(f.Work("photos"), s.Dest());
        CAlbumateImageSentence& page = s.Page();
        QCOMPARE(s.Column(kColumnFileName), QStringList({"a.jpg", "broken.jpg", "c.png"}));
        s.ClickRow(1);
        // The preview knows the path of the chosen file although it has no image, so the path
        // alone does not tell whether a picture is shown.
        QCOMPARE(page.m_wndPreview->ImagePath(), f.Work("photos/broken.jpg"));
        QVERIFY(!page.m_wndPreview->HasImage());
        QCOMPARE(BoxText(page.m_editCaption), QStringLiteral("still captioned"));
        page.m_wndPreview->grab(); // paints without the picture
        s.ClickRow(2);
        QVERIFY(page.m_wndPreview->HasImage());
    }

    void DestinationThatCannotBeWritten_data() {
        QTest::addColumn<bool>("fileIsAFolder"); // else the destination does not exist
        QTest::newRow("captions file is a folder") << true;
        QTest::newRow("destination missing") << false;
    }
    // Saving is made to fail in two ways. The user is not held up and gets no message, and the
    // typed texts stay in memory for the run and for coming back to the page.
    void DestinationThatCannotBeWritten() {
        QFETCH(bool, fileIsAFolder);
        CWizardFixture f;
        CCaptionsSandbox s(f);
        const QString source = s.MakeSource({"a.jpg", "b.jpg"});
        // Making a folder at the path of the captions file makes the destination too. In the other
        // case neither is created, and Enter gets a destination that does not exist.
        if (fileIsAFolder)
            QDir().mkpath(s.CommentsPath());
        s.Enter(source, s.Dest());
        TypeInto(s.Page().m_editCaption, "typed");
        f.Next();
        QVERIFY(f.m_arrMessages.empty());
        QCOMPARE(f.ActivePage(), int(kPageReady));
        // A folder at that path must still be one. For the missing destination the result is
        // false, as there is no folder there either.
        QCOMPARE(QFileInfo(s.CommentsPath()).isDir(), fileIsAFolder);
        // The run still gets what was typed.
        QCOMPARE(MapText(f.Sheet().m_mapDescriptions, s.KeyOf("a.jpg").toStdString()),
                 QStringLiteral("typed"));
        // Picture b was given no text, but it has an entry all the same; count tells that from a
        // missing key.
        QCOMPARE(f.Sheet().m_mapTooltips.count(s.KeyOf("b.jpg").toStdString()), size_t(1));
        f.Back();
        // There is no file to read back, so the text shown here can only come from what the page
        // kept.
        QCOMPARE(s.Column(kColumnCaption), QStringList({"typed", ""}));
    }

    void DefaultTextsWhenNoneAreCounted_data() {
        QTest::addColumn<int>("count"); // -1: no "Number" at all
        QTest::addColumn<QStringList>("menu");
        const QStringList defaults = {"Photographer", "Photographed by", "Copyright by"};
        QTest::newRow("no count") << -1 << defaults;
        QTest::newRow("count 0") << 0 << defaults;
        QTest::newRow("own texts") << 2 << QStringList{"Mine 0", "Mine 1"};
    }
    // The page fills the menus from the stored texts, or from three defaults when the count is
    // missing or 0. Both "+" menus have to offer the same texts.
    void DefaultTextsWhenNoneAreCounted() {
        QFETCH(int, count);
        QFETCH(QStringList, menu);
        CWizardFixture f;
        CCaptionsSandbox s(f);
        s.MakeSource({"a.jpg"});
        f.Start();
        // A count of -1 writes nothing, so the setting is absent, which is a different start from
        // a stored 0.
        if (count >= 0)
            f.App().WriteProfileInt("Sentence", "Number", count);
        for (int n = 0; n < std::max(count, 0); ++n)
            f.App().WriteProfileString("Sentence", QStringLiteral("Number%1").arg(n),
                                       QStringLiteral("Mine %1").arg(n));
        f.App().m_strSourceFolder = ToSetting(f.Work("photos"));
        f.App().m_strDestFolder = ToSetting(f.MakeFolder("out"));
        f.ShowPage(kPageCaptions);
        // The count is read after the page was shown. With no texts of its own it is 3 by then, so
        // using the defaults also stores their number.
        QCOMPARE(f.App().GetProfileInt("Sentence", "Number", -1), menu.size());
        // One entry more than the texts is taken, and it has to be the separator. This shows that
        // no further text follows; the empty entry closes the menu without a choice.
        for (QPushButton* plus : {s.Page().m_btnCaptionTexts, s.Page().m_btnTooltipTexts})
            QCOMPARE(ChooseFromMenu(plus, {}).mid(0, menu.size() + 1), menu + QStringList{"-"});
    }

    // The widths have to fit both at the first size and after the window has grown, and a long
    // file name must not push the tooltips out of sight.
    void ColumnsShareTheListsWidth() {
        CWizardFixture f;
        CCaptionsSandbox s(f);
        s.Enter({"a_rather_long_name_from_a_camera_0001.jpg", "b.jpg"});
        QTreeView* list = s.Page().m_listImages;
        // QSize() is not valid, so the first pass checks the list as it opens and the second one
        // after the resize.
        for (const QSize grown : {QSize(), QSize(1200, 800)}) {
            if (grown.isValid()) {
                f.Sheet().resize(grown);
                f.Settle();
            }
            const QHeaderView* header = list->header();
            const int viewport = list->viewport()->width();
            // Every column is inside the list: no horizontal scrolling, the tooltips visible.
            QCOMPARE(header->length(), viewport);
            QVERIFY(!list->horizontalScrollBar()->isVisible());
            QVERIFY(header->sectionSize(kColumnTooltip) >= 40);
            QVERIFY(header->sectionSize(kColumnFileName) >= header->sectionSize(kColumnNumber));
            // The right edge of the tooltip column has to meet the edge of the viewport, so it is
            // the last column seen and nothing is left over beside it.
            QCOMPARE(header->sectionViewportPosition(kColumnTooltip) +
                         header->sectionSize(kColumnTooltip),
                     viewport);
        }
    }

    // Taken on 1 May 2024 at noon, on 1 May 2020 at 10:00 at +02:00 and at 09:00 at +00:00 (so
    // b before c), and a picture without EXIF from a file of 2019: by date d, b, c, a.
    void OrderByDateTakenReordersTheRowsAndIsRemembered() {
        CWizardFixture f;
        CCaptionsSandbox s(f);
        const QStringList byName = {"a.jpg", "b.jpg", "c.jpg", "d.png"};
        const QStringList byDate = {"d.png", "b.jpg", "c.jpg", "a.jpg"};
        // Only d.png is made here; the other three need a date taken inside and are written by the
        // calls below.
        const QString source = s.MakeSource({"d.png"});
        // In UTC b is taken at 08:00 and c at 09:00, although the clock times alone, 10:00 and
        // 09:00, would put c first. The offsets have to be taken into account for the order
        // expected here.
        MakeJpegWithExif(ToSetting(source + "/a.jpg"), {"", "", "2024:05:01 12:00:00"});
        MakeJpegWithExif(ToSetting(source + "/b.jpg"),
                         {"", "", "2020:05:01 10:00:00", false, "+02:00"});
        MakeJpegWithExif(ToSetting(source + "/c.jpg"),
                         {"", "", "2020:05:01 09:00:00", false, "+00:00"});
        const qint64 fileTime = 1546300800; // 2019-01-01 00:00 UTC
        // d.png has no date taken, so the time of its file counts. In 2019 it is older than the
        // others and comes first by date, though last by name.
        SetModificationTime(ToSetting(source + "/d.png"), fileTime);
        f.MakeFolder(QStringLiteral("out"));
        s.WriteComments(NamedRecords(s, byName));
        s.Enter(source, s.Dest());
        QComboBox* order = s.Page().m_comboOrder;
        QCOMPARE(order->currentText(), QStringLiteral("by name"));
        QCOMPARE(s.ImageNames(), byName);
        // Each picture's date beside its name: as taken, or the file's, in the locale's way.
        const auto shown = [](const QDate& day) {
            return QLocale().toString(day, QLocale::ShortFormat);
        };
        // The day expected for d.png is worked out in local time, as west of Greenwich this moment
        // still falls on the last day of 2018.
        QCOMPARE(s.Column(kColumnDate),
                 QStringList({shown({2024, 5, 1}), shown({2020, 5, 1}), shown({2020, 5, 1}),
                              shown(QDateTime::fromSecsSinceEpoch(fileTime).date())}));
        // Its tooltip tells the time, and whether the picture or its file gave it.
        const QAbstractItemModel* rows = s.Page().m_listImages->model();
        const auto tip = [rows](int row) {
            return rows->index(row, kColumnDate).data(Qt::ToolTipRole).toString();
        };
        // The time is told as the camera's clock had it, 10:00, and is not converted by the offset
        // of two hours that the sorting takes into account.
        QCOMPARE(tip(1), QStringLiteral("Taken ") +
                             QLocale().toString(QDateTime(QDate(2020, 5, 1), QTime(10, 0)),
                                                QLocale::LongFormat));
        QVERIFY2(tip(3).startsWith(QStringLiteral("File changed ")), qPrintable(tip(3)));
        const QHeaderView* header = s.Page().m_listImages->header();
        // The place on screen is compared and not the column's number, since a header can show its
        // columns in another order than the model has them.
        QCOMPARE(header->visualIndex(kColumnDate), kColumnFileName + 1);

        // Chosen by its label's key, then the next entry: the rows follow with their texts.
        s.ClickRow(0);
        QTest::keyClick(&s.Page(), Qt::Key_O, Qt::AltModifier);
        QVERIFY(order->hasFocus());
        // One key press is enough: the rows are sorted when the entry changes, without a
        // confirmation.
        QTest::keyClick(order, Qt::Key_Down);
        QCOMPARE(order->currentText(), QStringLiteral("by date taken"));
        QCOMPARE(s.ImageNames(), byDate);
        QCOMPARE(s.Column(kColumnFileName), byDate);
        QCOMPARE(s.Column(kColumnCaption), Prefixed("cap-", byDate));
        QCOMPARE(s.Column(kColumnTooltip), Prefixed("tip-", byDate));
        QCOMPARE(s.Column(kColumnNumber), QStringList({"1", "2", "3", "4"}));
        // The picture chosen stays chosen, with its texts in the boxes.
        QCOMPARE(s.FocusedRow(), 3);
        QCOMPARE(BoxText(s.Page().m_editCaption), QStringLiteral("cap-a.jpg"));
        // The choice is in the running program and in the stored settings right away, so it does
        // not depend on how the wizard is closed.
        QCOMPARE(f.App().m_eOrder, EPictureOrder::kDate);
        QCOMPARE(f.App().GetProfileString("Sentence", "Order"), QStringLiteral("date"));

        // A second run starts by date, with the list in that order.
        f.Restart();
        f.App().m_strSourceFolder = ToSetting(source);
        f.App().m_strDestFolder = ToSetting(s.Dest());
        f.ShowPage(kPageCaptions);
        // The box is fetched from the page again, because the pointer taken above belongs to the
        // first run.
        QCOMPARE(s.Page().m_comboOrder->currentText(), QStringLiteral("by date taken"));
        QCOMPARE(s.ImageNames(), byDate);
        // The captions come from the file written at the start, and each has to meet its picture
        // in the date order as well.
        QCOMPARE(s.Column(kColumnCaption), Prefixed("cap-", byDate));

        // And back by name.
        QTest::keyClick(s.Page().m_comboOrder, Qt::Key_Up);
        QCOMPARE(s.ImageNames(), byName);
        QCOMPARE(f.App().GetProfileString("Sentence", "Order"), QStringLiteral("name"));
    }

    // A list much longer than the window is used, so that the last row is out of sight at first.
    // Its thumbnail may be made only after scrolling to it.
    void ThumbnailsAreDrawnForTheRowsShownOnly() {
        CWizardFixture f;
        CCaptionsSandbox s(f);
        QStringList names;
        // The number is padded to three digits, p000 to p149, so that the order by name is also
        // the order by number and row i shows picture i.
        for (int i = 0; i < 150; ++i)
            names << QStringLiteral("p%1.jpg").arg(i, 3, 10, QLatin1Char('0'));
        s.Enter(names);
        QTreeView* list = s.Page().m_listImages;
        const auto* thumbnails = s.Page().findChild<CThumbnailCache*>();
        QVERIFY(thumbnails);
        const auto drawn = [&](int row) {
            // A null pointer and an empty pixmap both count as not drawn, so a picture passes only
            // when there is something to show.
            const QPixmap* picture = thumbnails->Drawn(f.Work("photos/" + names[row]));
            return picture && !picture->isNull();
        };
        // Waits for the thumbnail, which need not be there yet when the page appears.
        QTRY_VERIFY(drawn(0));
        // The name's cell shows it, at the size of the list's icons.
        const auto shown = list->model()->index(0, kColumnFileName).data(Qt::DecorationRole);
        // Compared as images, because QPixmap has no comparison of its own.
        QCOMPARE(shown.value<QPixmap>().toImage(),
                 thumbnails->Drawn(f.Work("photos/p000.jpg"))->toImage());
        QVERIFY(list->iconSize().height() > list->fontMetrics().height());
        // Checked after row 0 was drawn and before the scrolling: earlier it would prove little,
        // and later it would be wrong.
        QVERIFY(!drawn(149));
        // Scrolled to the end, the last rows are drawn.
        list->scrollToBottom();
        QTRY_VERIFY(drawn(149));
    }

    // Follows one button through its states in a row. Focus is given first and stays while it is
    // pressed, so the results also show which state wins when several hold.
    void ButtonsShowTheirState() {
        CWizardFixture f;
        CCaptionsSandbox s(f);
        s.Enter(kThree);
        CBitmapButton* up = s.Page().m_btnMoveUp;
        QCOMPARE(up->size(), QSize(16, 14));
        QCOMPARE(up->accessibleName(), QStringLiteral("Move Up"));
        QCOMPARE(up->toolTip(), QStringLiteral("Move Up"));
        QCOMPARE(up->CurrentBitmap(), CBitmapButton::kNormal);
        up->setFocus();
        QCOMPARE(up->CurrentBitmap(), CBitmapButton::kFocused);
        up->setDown(true);
        // The button still has the focus here; being pressed takes precedence in the picture it
        // shows.
        QCOMPARE(up->CurrentBitmap(), CBitmapButton::kPressed);
        up->setDown(false);
        up->setEnabled(false);
        QCOMPARE(up->CurrentBitmap(), CBitmapButton::kDisabled);
        // Every picture of every button is there.
        for (CBitmapButton* button : s.Page().findChildren<CBitmapButton*>())
            for (auto state : {CBitmapButton::kNormal, CBitmapButton::kPressed,
                               CBitmapButton::kFocused, CBitmapButton::kDisabled})
                QVERIFY2(!QPixmap(":/galvista/" + button->BitmapName(state)).isNull(),
                         qPrintable(button->BitmapName(state)));
        // The keyboard reaches the buttons from the list, in a row.
        s.Page().m_listImages->setFocus();
        // Move Up would be the next stop after the list, but it was disabled above and Tab passes
        // over it to Move Down.
        QTest::keyClick(s.Page().m_listImages, Qt::Key_Tab);
        QVERIFY(s.Page().m_btnMoveDown->hasFocus()); // Move Up is disabled now
        // Space works the button as a click does: a.jpg in row 0 changes places with b.jpg.
        QTest::keyClick(s.Page().m_btnMoveDown, Qt::Key_Space);
        QCOMPARE(s.ImageNames(), QStringList({"b.jpg", "a.jpg", "c.jpg"}));
    }
};

// The include that follows is needed because the class with Q_OBJECT is defined in a source file,
// so the code made for its slots has to be compiled together with it.
GALVISTA_WIZARD_TEST(CCaptionsPageTest);
#include "captions_page_test.moc"
