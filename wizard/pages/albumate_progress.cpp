// SPDX-License-Identifier: GPL-3.0-or-later
#include "wizard/pages/albumate_progress.h"

#include "gui/controls/banner_static.h"
#include "gui/controls/logo_link_static.h"
#include "wizard/albumate_sheet.h"
#include "wizard/pages/maker_credits.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The bar keeps 16-bit ranges.
constexpr int kMaxRange = 65535;

} // namespace

// Only the controls are built here. The worker starts in OnSetActive, so a page never shown has no
// thread and no stop request.
CAlbumateProgress::CAlbumateProgress(QWidget* parent)
    : CPropertyPageExt(parent), m_wndStatus(new QLabel(this)),
      m_wndProgress(new QProgressBar(this)), m_wndLogo(new CLogoLinkStatic(this)) {
    auto* text = new QLabel(tr("The conversion process might take several minutes if you "
                               "selected many images for conversion."),
                            this);
    text->setWordWrap(true);
    m_wndStatus->setObjectName(QStringLiteral("status"));
    m_wndStatus->setTextFormat(Qt::PlainText);
    m_wndStatus->setMinimumWidth(1); // long file names must not widen the wizard
    m_wndStatus->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_wndProgress->setRange(0, 100);
    m_wndProgress->setValue(0);
    m_wndProgress->setTextVisible(false);
    m_wndProgress->setAccessibleName(tr("Progress of the publication"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new CBannerStatic(this));
    layout->addSpacing(10);
    layout->addWidget(text);
    layout->addStretch(1);
    layout->addLayout(MakerCredits(m_wndLogo, this));
    layout->addStretch(1);
    layout->addWidget(m_wndStatus);
    layout->addWidget(m_wndProgress);
}

// The worker uses this page's members, and destroying a std::thread that is still joinable ends
// the program, so the run is stopped and joined first.
CAlbumateProgress::~CAlbumateProgress() {
    StopRun();
}

bool CAlbumateProgress::DoDataExchange(CDataExchange& dx) {
    if (!dx.m_bSaveAndValidate)
        m_wndStatus->setText(m_strStatus);
    return true;
}

BOOL CAlbumateProgress::OnInitDialog() {
    CPropertyPageExt::OnInitDialog();
    GetSheet()->SetWizardButtons(0);
    return TRUE;
}

BOOL CAlbumateProgress::OnSetActive() {
    GetSheet()->SetWizardButtons(0);
    if (m_thread.joinable())
        m_thread.join(); // the previous run has ended: it pressed Next
    m_wndProgress->setRange(0, 100);
    m_wndProgress->setValue(0);
    // Request and flag are renewed before the thread starts: an old request may still ask for a
    // stop, and a flag left true would end StopRun's wait at once.
    m_pStop = std::make_unique<CStopRequest>();
    m_bDone = false;
    m_thread = std::thread(&CAlbumateProgress::PublicationThreadProc, this);
    return CPropertyPageExt::OnSetActive();
}

void CAlbumateProgress::SetProgress(int position, int range) {
    m_calls.Call([this, position, range] {
        // The range is set before the value because the bar ignores a value outside its range: 200
        // of 500 would be lost on a bar still at 0 to 100. A range of zero or less keeps the
        // present one.
        if (range > 0)
            m_wndProgress->setRange(0, std::min(range, kMaxRange));
        m_wndProgress->setValue(position);
    });
}

void CAlbumateProgress::SetStatus(const QString& text) {
    m_calls.Call([this, text] {
        // Kept in the member too, so that DoDataExchange puts the same text back into the label.
        m_strStatus = text;
        m_wndStatus->setText(text);
    });
}

void CAlbumateProgress::PublicationThreadProc() {
    CAlbumateSheet& sheet = AlbumateSheetOf(*this);
    const ERunResult result = sheet.RunPublication(*m_pStop);
    // A stopped run leaves the buttons and the page as they are.
    if (result != ERunResult::kStopped)
        m_calls.Call([&sheet] {
            // Next is pressed after the buttons have taken effect, as both were posted.
            sheet.SetWizardButtons(PSWIZB_NEXT);
            QMetaObject::invokeMethod(
                &sheet, [&sheet] { sheet.PressButton(PSBTN_NEXT); }, Qt::QueuedConnection);
        });
    // Set after the last update and before the wake, so a waiting StopRun finds it true when it
    // looks again.
    m_bDone = true;
    m_calls.Wake(); // a StopRun may be waiting for this thread
}

// Does nothing without a thread, so it can be called again after a stop. It joins the worker and
// so must not run on it.
void CAlbumateProgress::StopRun() {
    if (!m_thread.joinable())
        return;
    m_pStop->Request();
    // The worker may be waiting for this thread to show its progress: keep serving it.
    m_calls.WaitFor([this] { return m_bDone.load(); });
    m_thread.join();
}
