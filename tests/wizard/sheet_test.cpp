// SPDX-License-Identifier: GPL-3.0-or-later
// The wizard frame: hooks on every activation, pages refusing Next and Back, buttons posted,
// and the sheet of GalvistaHTML itself.
#include "wizard_fixture.h"

#include <QPushButton>
#include <QTest>

namespace {

// A page that counts its hooks and answers Next and Back as told.
class CCountingPage : public CPropertyPageExt {
  public:
    BOOL OnInitDialog() override {
        ++m_nInit;
        return CPropertyPageExt::OnInitDialog();
    }
    BOOL OnSetActive() override {
        ++m_nSetActive;
        // Asks for its buttons on every activation, as each page has to, since the sheet's buttons
        // are shared. A test that leaves m_dwButtons alone gets Back and Next enabled on all three
        // pages.
        GetSheet()->SetWizardButtons(m_dwButtons);
        return CPropertyPageExt::OnSetActive();
    }
    // Answers without calling the base class, so m_bLeave alone decides whether the page may be
    // left: FALSE keeps the sheet on it, whichever way the user wants to go.
    BOOL OnKillActive() override { return m_bLeave; }
    int OnWizardNext() override { return m_nNextResult; }
    int OnWizardBack() override { return m_nBackResult; }

    int m_nInit = 0;
    int m_nSetActive = 0;
    DWORD m_dwButtons = PSWIZB_BACK | PSWIZB_NEXT;
    BOOL m_bLeave = TRUE;
    // Zero lets the sheet move in the direction asked; -1 keeps it on this page. The same holds
    // for m_nBackResult.
    int m_nNextResult = 0;
    int m_nBackResult = 0;
};

// A small wizard of three counting pages that is already running when a test receives it: shown,
// on page 0, with the posted button changes applied. Without the final Settle the first click
// could meet buttons not yet enabled.
struct CTestSheet {
    CTestSheet() : m_sheet(QStringLiteral("Test")) {
        for (CCountingPage& page : m_pages)
            m_sheet.AddPage(&page);
        m_sheet.show();
        m_sheet.ActivateStartPage();
        CWizardFixture::Settle();
    }
    // Settles after the click, because button states are posted and not set at once; the next
    // click then finds them up to date.
    void Click(QPushButton* button) {
        QTest::mouseClick(button, Qt::LeftButton);
        CWizardFixture::Settle();
    }
    // The sheet first, so the pages leave it before it goes.
    CPropertySheetExt m_sheet;
    CCountingPage m_pages[3];
};

} // namespace

// The first tests drive the frame through CTestSheet and its counting pages, so that no real
// page's behaviour gets in the way; the last two use the wizard's own sheet from the fixture.
class CSheetTest : public QObject {
    Q_OBJECT

  private slots:
    void EveryActivationRunsTheHookInitOnce() {
        CTestSheet t;
        // The path is 0, 1, 0, 1. Page 0 is activated at the start and again on Back, page 1 on
        // each Next, so both count two activations but only one initialization.
        t.Click(t.m_sheet.NextButton());
        t.Click(t.m_sheet.BackButton());
        t.Click(t.m_sheet.NextButton());
        QCOMPARE(t.m_sheet.GetActiveIndex(), 1);
        QCOMPARE(t.m_pages[0].m_nInit, 1);
        QCOMPARE(t.m_pages[0].m_nSetActive, 2);
        QCOMPARE(t.m_pages[1].m_nInit, 1);
        QCOMPARE(t.m_pages[1].m_nSetActive, 2);
    }

    void PagesRefuseLeaving_data() {
        QTest::addColumn<bool>("next");
        QTest::addColumn<BOOL>("leave");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("expectedPage");
        // Every row starts on page 1, so 2 means Next went through, 0 means Back did, and 1 means
        // the page held on.
        QTest::newRow("next moves") << true << TRUE << 0 << 2;
        QTest::newRow("next refused") << true << TRUE << -1 << 1;
        QTest::newRow("next fails validation") << true << FALSE << 0 << 1;
        QTest::newRow("back moves") << false << TRUE << 0 << 0;
        QTest::newRow("back refused") << false << TRUE << -1 << 1;
        QTest::newRow("back fails validation") << false << FALSE << 0 << 1;
    }
    void PagesRefuseLeaving() {
        QFETCH(bool, next);
        QFETCH(BOOL, leave);
        QFETCH(int, result);
        QFETCH(int, expectedPage);
        CTestSheet t;
        // Goes to the middle page first, the only one of the three with a neighbour on both sides,
        // and only then sets how it answers.
        t.Click(t.m_sheet.NextButton());
        t.m_pages[1].m_bLeave = leave;
        (next ? t.m_pages[1].m_nNextResult : t.m_pages[1].m_nBackResult) = result;
        t.Click(next ? t.m_sheet.NextButton() : t.m_sheet.BackButton());
        QCOMPARE(t.m_sheet.GetActiveIndex(), expectedPage);
    }

    void ButtonsTakeEffectAfterTheHandler_data() {
        QTest::addColumn<DWORD>("flags");
        QTest::addColumn<bool>("back");
        QTest::addColumn<bool>("next");
        QTest::addColumn<bool>("finish");
        // The cast gives the value the column's type; a plain 0 is an int, which QTest does not
        // accept for a DWORD column.
        QTest::newRow("none") << DWORD(0) << false << false << false;
        QTest::newRow("back") << PSWIZB_BACK << true << false << false;
        QTest::newRow("next") << PSWIZB_NEXT << false << true << false;
        QTest::newRow("back and next") << (PSWIZB_BACK | PSWIZB_NEXT) << true << true << false;
        QTest::newRow("finish only") << PSWIZB_FINISH << false << false << true;
    }
    void ButtonsTakeEffectAfterTheHandler() {
        QFETCH(DWORD, flags);
        QFETCH(bool, back);
        QFETCH(bool, next);
        QFETCH(bool, finish);
        CTestSheet t;
        t.m_sheet.SetWizardButtons(flags);
        // Next is still enabled from the activation of page 0, whatever flags were just passed.
        // The request is carried out when events are processed, so a handler that calls
        // SetWizardButtons sees no change until it has returned.
        QVERIFY(t.m_sheet.NextButton()->isEnabled()); // not yet
        CWizardFixture::Settle();
        QCOMPARE(t.m_sheet.BackButton()->isEnabled(), back);
        // A button counts as offered only when it is both visible and enabled, so the test accepts
        // hiding as well as disabling for one that is not.
        QCOMPARE(t.m_sheet.NextButton()->isVisible() && t.m_sheet.NextButton()->isEnabled(), next);
        QCOMPARE(t.m_sheet.FinishButton()->isVisible() && t.m_sheet.FinishButton()->isEnabled(),
                 finish);
        // Cancel is not governed by the flags and stays available even with none set.
        QVERIFY(t.m_sheet.CancelButton()->isEnabled());
    }

    void SetActivePageAsksTheCurrentPageFirst() {
        CTestSheet t;
        t.m_pages[0].m_bLeave = FALSE;
        // A refusal shows in the return value and leaves the active page as it was.
        QVERIFY(!t.m_sheet.SetActivePage(2));
        QCOMPARE(t.m_sheet.GetActiveIndex(), 0);
        t.m_pages[0].m_bLeave = TRUE;
        QVERIFY(t.m_sheet.SetActivePage(2));
        QCOMPARE(t.m_sheet.GetActiveIndex(), 2);
        // The jump from page 0 to page 2 passes over page 1 without activating it.
        QCOMPARE(t.m_pages[1].m_nSetActive, 0);
    }

    void GalvistaSheetHasElevenPagesTitleAndNoHelpButton() {
        CWizardFixture f;
        f.Start();
        QCOMPARE(f.Sheet().GetPageCount(), 11);
        QCOMPARE(f.Sheet().windowTitle(), QStringLiteral("GalvistaHTML"));
        QVERIFY(!(f.Sheet().windowFlags() & Qt::WindowContextHelpButtonHint));
        QVERIFY(!f.Sheet().windowIcon().isNull());
        QCOMPARE(f.ActivePage(), int(kPageWelcome));
        // The casts tie page numbers to page classes: adding the pages in another order would keep
        // the count at eleven but fail here.
        QVERIFY(dynamic_cast<CAlbumateImageSentence*>(f.Sheet().GetPage(kPageCaptions)));
        QVERIFY(dynamic_cast<CAlbumateFinish*>(f.Sheet().GetPage(kPageFinish)));
    }

    void F1OpensTheHelpDocumentOnEveryPage() {
        CWizardFixture f;
        f.MakeStyle(QStringLiteral("###Classic"));
        f.Start();
        for (int page : {int(kPageWelcome), int(kPageStyle), int(kPageTitles)}) {
            f.ShowPage(page);
            // Cleared on each pass, so every page must send exactly one request of its own.
            f.m_arrShell.clear();
            QTest::keyClick(&f.Sheet(), Qt::Key_F1);
            QCOMPARE(f.m_arrShell.size(), size_t(1));
            QCOMPARE(f.m_arrShell[0].m_eKind, CShellRequest::Open);
            QCOMPARE(f.m_arrShell[0].m_strTarget,
                     f.ProgramFolder() + QStringLiteral("/galvistahtml-help.html"));
        }
    }
};

GALVISTA_WIZARD_TEST(CSheetTest);
#include "sheet_test.moc"
