// SPDX-License-Identifier: GPL-3.0-or-later
// The wizard with the keyboard alone: Enter goes on from every page, the first control of a
// page has the focus, Tab reads each page in order, shortcut letters are unique on a page and
// every control has an accessible name.
#include "gui/controls/color_sample_static.h"
#include "gui/controls/image_preview_static.h"
#include "tests/support/widget_checks.h"
#include "wizard_fixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

struct CPageKeys {
    int m_nPage;
    // Accessible name of the control that has the focus when the page appears.
    const char* m_szFocused;
    // Next is offered before the user has given anything.
    bool m_bNextAtOnce = true;
};

// Enter, page after page, from the welcome page to the ready page.
constexpr CPageKeys kPages[] = {
    {kPageWelcome, "Next >"},
    {kPageStyle, "Styles", false},
    {kPageFolders, "Source images folder", false},
    {kPageTitles, "Title for all HTML pages"},
    {kPageColors, "Text color"},
    {kPageImageSettings, "Thumbnail width"},
    {kPageNames, "Main page name"},
    {kPageCaptions, "Source images"},
    {kPageReady, "Next >"},
};

void PressEnter(CWizardFixture& f) {
    QWidget* focused = f.Sheet().focusWidget();
    QTest::keyClick(focused ? focused : &f.Sheet(), Qt::Key_Return);
    CWizardFixture::Settle();
}

} // namespace

class CKeyboardTest : public QObject {
    Q_OBJECT

  private slots:
    void EnterGoesThroughEveryPage() {
        CWizardFixture f;
        f.MakeStyle(QStringLiteral("###Classic"));
        const QString source = f.MakeFolder(QStringLiteral("photos"));
        CWizardFixture::MakeImage(source + QStringLiteral("/a.jpg"), 8, 6);
        CWizardFixture::MakeImage(source + QStringLiteral("/b.jpg"), 8, 6, Qt::blue);
        const QString dest = f.MakeFolder(QStringLiteral("out"));
        f.Start();
        CAlbumateSheet& sheet = f.Sheet();
        const QList<QWidget*> unfocusedControls = {sheet.m_pageColors.m_wndSample,
                                                   sheet.m_pageImageSentence.m_wndPreview};
        for (const CPageKeys& keys : kPages) {
            const QByteArray where = QByteArray("page ") + QByteArray::number(keys.m_nPage);
            QCOMPARE(f.ActivePage(), keys.m_nPage);
            QVERIFY2(sheet.NextButton()->isDefault(), where);
            QCOMPARE(sheet.NextButton()->isEnabled(), keys.m_bNextAtOnce);
            QVERIFY2(sheet.focusWidget(), where);
            QCOMPARE(AccessibleName(sheet.focusWidget()), QString::fromLatin1(keys.m_szFocused));
            const QString order = TabOrderFaults(TabCycle(&sheet));
            QVERIFY2(order.isEmpty(), qPrintable(where + ": " + order));
            const QString mnemonics = MnemonicFaults(&sheet);
            QVERIFY2(mnemonics.isEmpty(), qPrintable(where + ": " + mnemonics));
            const QString names = AccessibleNameFaults(&sheet, unfocusedControls);
            QVERIFY2(names.isEmpty(), qPrintable(where + ": " + names));
            if (keys.m_nPage == kPageReady)
                break; // Enter there publishes: the publication tests go on from here
            if (keys.m_nPage == kPageStyle) {
                QTest::keyClick(sheet.focusWidget(), Qt::Key_Down);
                CWizardFixture::Settle();
            }
            if (keys.m_nPage == kPageFolders) {
                CWizardFixture::Retype(sheet.m_pageAddresses.m_editSource, source);
                CWizardFixture::Retype(sheet.m_pageAddresses.m_editDest, dest);
            }
            QVERIFY2(sheet.NextButton()->isEnabled(), where);
            PressEnter(f);
            QVERIFY2(sheet.isVisible(), where);
        }
        QVERIFY(f.m_arrMessages.empty());
        QVERIFY(f.m_arrColorPresets.empty()); // Enter on the colours page asked for no colour
    }

    // Without a style Next stays disabled: Enter, wherever the focus is, must not cancel.
    void EnterNeverCancels_data() {
        QTest::addColumn<bool>("focusCancel");
        QTest::newRow("focus where the page put it") << false;
        QTest::newRow("focus on Cancel") << true;
    }
    void EnterNeverCancels() {
        QFETCH(bool, focusCancel);
        CWizardFixture f;
        f.Start();
        PressEnter(f);
        QCOMPARE(f.ActivePage(), int(kPageStyle));
        QVERIFY(!f.NextEnabled());
        if (focusCancel)
            f.Sheet().CancelButton()->setFocus();
        PressEnter(f);
        PressEnter(f);
        QCOMPARE(f.ActivePage(), int(kPageStyle));
        QVERIFY(f.Sheet().isVisible());
        QCOMPARE(f.Sheet().result(), 0);
    }

    void EscapeCancels() {
        CWizardFixture f;
        f.MakeStyle(QStringLiteral("###Classic"));
        f.Start();
        PressEnter(f);
        QCOMPARE(f.ActivePage(), int(kPageStyle));
        QTest::keyClick(f.Sheet().focusWidget(), Qt::Key_Escape);
        CWizardFixture::Settle();
        QVERIFY(!f.Sheet().isVisible());
        QCOMPARE(f.Sheet().result(), int(QDialog::Rejected));
    }

    // A page shown again has its first control focused again.
    void ShownAgainFocusesTheFirstControl() {
        CWizardFixture f;
        f.MakeStyle(QStringLiteral("###Classic"));
        f.Start();
        f.ShowPage(kPageFolders);
        f.ShowPage(kPageTitles);
        f.Sheet().NextButton()->setFocus();
        f.ShowPage(kPageFolders);
        QCOMPARE(f.ActivePage(), int(kPageFolders));
        QCOMPARE(f.Sheet().focusWidget(), f.Sheet().m_pageAddresses.m_editSource);
    }
};

GALVISTA_WIZARD_TEST(CKeyboardTest);
#include "keyboard_test.moc"
