// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/sheet/property_sheet_ext.h"

#include "gui/sheet/property_page_ext.h"

#include <QAbstractItemView>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

// Runs a wizard over pages it does not own, with m_nActive as the index of the current page and -1
// before the first. A move by Back, Next or SetActivePage first asks the current page through
// OnKillActive, and Activate then switches the stack and calls the new page's hooks. Button states
// and the first focus are queued to the event loop, so they settle after those hooks have
// returned. Finish asks OnWizardFinish alone before the dialog is accepted.
CPropertySheetExt::CPropertySheetExt(const QString& caption, QWidget* parent, int startPage)
    : QDialog(parent), m_pStack(new QStackedWidget(this)),
      m_pBack(new QPushButton(tr("< &Back"), this)), m_pNext(new QPushButton(tr("&Next >"), this)),
      m_pFinish(new QPushButton(tr("&Finish"), this)),
      m_pCancel(new QPushButton(tr("Cancel"), this)), m_nStartPage(startPage) {
    setWindowTitle(caption);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    m_pBack->setObjectName(QStringLiteral("backButton"));
    m_pNext->setObjectName(QStringLiteral("nextButton"));
    m_pFinish->setObjectName(QStringLiteral("finishButton"));
    m_pCancel->setObjectName(QStringLiteral("cancelButton"));
    m_pFinish->hide();
    // Back and Next stay disabled until flags from SetWizardButtons are applied, so a page has to
    // set them to let the user move.
    m_pBack->setEnabled(false);
    m_pNext->setEnabled(false);
    m_pNext->setDefault(true);
    // Enter goes on (Next or Finish), whatever button holds the focus; it never cancels.
    m_pBack->setAutoDefault(false);
    m_pCancel->setAutoDefault(false);

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_pBack);
    buttons->setSpacing(6);
    buttons->addWidget(m_pNext);
    buttons->addWidget(m_pFinish);
    buttons->addSpacing(12);
    buttons->addWidget(m_pCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pStack, 1);
    layout->addWidget(line);
    layout->addLayout(buttons);

    connect(m_pBack, &QPushButton::clicked, this, &CPropertySheetExt::OnBack);
    connect(m_pNext, &QPushButton::clicked, this, &CPropertySheetExt::OnNext);
    connect(m_pFinish, &QPushButton::clicked, this, &CPropertySheetExt::OnFinish);
    connect(m_pCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void CPropertySheetExt::AddPage(CPropertyPageExt* page) {
    // Set before anything can activate the page, since its hooks may call GetSheet.
    page->m_pSheet = this;
    m_arrPages.push_back(page);
    // The stack becomes the page's Qt parent and would delete it with the sheet. A page must
    // therefore be destroyed first, as a member of a derived sheet is.
    m_pStack->addWidget(page);
}

CPropertyPageExt* CPropertySheetExt::GetPage(int index) const {
    // An index of -1 gives null, so GetActivePage is null until a page has been activated.
    if (index < 0 || index >= GetPageCount())
        return nullptr;
    return m_arrPages[static_cast<size_t>(index)];
}

CPropertyPageExt* CPropertySheetExt::GetActivePage() const {
    return GetPage(m_nActive);
}

void CPropertySheetExt::SetWizardButtons(DWORD flags) {
    // Being queued, the flags do not count yet for a PressButton made straight after this call.
    QMetaObject::invokeMethod(
        this, [this, flags] { ApplyWizardButtons(flags); }, Qt::QueuedConnection);
}

// Next and Finish share one place, and the finish flag decides which is shown. Flags 5 (1 + 4)
// enable Back, show and enable Finish, and hide and disable Next.
void CPropertySheetExt::ApplyWizardButtons(DWORD flags) {
    m_pBack->setEnabled((flags & PSWIZB_BACK) != 0);
    const bool finish = (flags & PSWIZB_FINISH) != 0;
    m_pFinish->setVisible(finish);
    m_pNext->setVisible(!finish);
    m_pNext->setEnabled((flags & PSWIZB_NEXT) != 0);
    m_pFinish->setEnabled(finish);
    (finish ? m_pFinish : m_pNext)->setDefault(true);
}

// The index must be valid, since the page is used without a null test; the callers check it first.
void CPropertySheetExt::Activate(int index) {
    CPropertyPageExt* page = GetPage(index);
    // Set before the hooks run, so GetActivePage already gives the new page inside them.
    m_nActive = index;
    // Before the page shows: a button that takes the focus must not become the default.
    for (QPushButton* button : page->findChildren<QPushButton*>())
        button->setAutoDefault(false);
    m_pStack->setCurrentWidget(page);
    if (!page->m_bInitialized) {
        // Marked before the call, so activating the page again from within OnInitDialog does not
        // initialize it twice.
        page->m_bInitialized = true;
        page->OnInitDialog();
    }
    page->OnSetActive();
    // After the buttons the page posted, so that Next counts when the page has no input.
    QMetaObject::invokeMethod(
        this,
        [this, index] {
            // The user or a hook may have moved on before this queued step runs; the focus then
            // belongs to the other page.
            if (m_nActive == index)
                FocusFirstInput();
        },
        Qt::QueuedConnection);
}

void CPropertySheetExt::FocusFirstInput() {
    CPropertyPageExt* page = GetActivePage();
    // The focus chain is a ring through the whole window, so it passes widgets outside the page,
    // which isAncestorOf skips, and ends on coming back to the page.
    for (QWidget* widget = page->nextInFocusChain(); widget != page;
         widget = widget->nextInFocusChain()) {
        // A label that takes the focus is a link, not an input.
        if (page->isAncestorOf(widget) && widget->isVisibleTo(page) && widget->isEnabled() &&
            (widget->focusPolicy() & Qt::TabFocus) != 0 && !qobject_cast<QLabel*>(widget)) {
            // A list keeps its state: focus as a click gives it makes no item current.
            const bool list = qobject_cast<QAbstractItemView*>(widget) != nullptr;
            widget->setFocus(list ? Qt::MouseFocusReason : Qt::TabFocusReason);
            return;
        }
    }
    for (QPushButton* button : {m_pNext, m_pFinish}) {
        if (button->isVisibleTo(this) && button->isEnabled()) {
            button->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

BOOL CPropertySheetExt::SetActivePage(int index) {
    // Tested before the current page is asked to leave, so a bad index causes no validation and no
    // message.
    if (!GetPage(index))
        return FALSE;
    if (CPropertyPageExt* current = GetActivePage(); current && !current->OnKillActive())
        return FALSE;
    Activate(index);
    return TRUE;
}

void CPropertySheetExt::OnBack() {
    CPropertyPageExt* page = GetActivePage();
    // OnKillActive comes last because it copies the controls and may show a message; a press that
    // cannot move must not trigger it. Back validates too, so a page with a refused value holds
    // the user here.
    if (!page || !m_pBack->isEnabled() || m_nActive == 0 || !page->OnKillActive())
        return;
    if (page->OnWizardBack() == -1)
        return;
    Activate(m_nActive - 1);
}

void CPropertySheetExt::OnNext() {
    CPropertyPageExt* page = GetActivePage();
    // PressButton calls this without a click, so the button's state is tested here as well.
    if (!page || !m_pNext->isEnabled() || !m_pNext->isVisible() || !page->OnKillActive())
        return;
    // OnWizardNext runs on the last page too, where its result makes no difference and the page
    // stays.
    if (page->OnWizardNext() == -1 || m_nActive + 1 >= GetPageCount())
        return;
    Activate(m_nActive + 1);
}

void CPropertySheetExt::OnFinish() {
    CPropertyPageExt* page = GetActivePage();
    if (!page || !m_pFinish->isEnabled() || !m_pFinish->isVisible())
        return;
    // No OnKillActive runs on this path: an OnWizardFinish that needs the controls' values has to
    // call UpdateData itself.
    if (page->OnWizardFinish())
        accept();
}

void CPropertySheetExt::PressButton(int button) {
    switch (button) {
    case PSBTN_BACK:
        return OnBack();
    case PSBTN_NEXT:
        return OnNext();
    case PSBTN_FINISH:
        return OnFinish();
    case PSBTN_CANCEL:
        reject();
        return;
    default:
        return;
    }
}

void CPropertySheetExt::ActivateStartPage() {
    // The index test makes a second call harmless, so DoModal may follow an earlier
    // ActivateStartPage without running the hooks again.
    if (m_nActive < 0 && GetPage(m_nStartPage))
        Activate(m_nStartPage);
}

int CPropertySheetExt::DoModal() {
    ActivateStartPage();
    return exec();
}

void CPropertySheetExt::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        if (CPropertyPageExt* page = GetActivePage())
            page->WinHelp();
        return;
    }
    QDialog::keyPressEvent(event);
}
