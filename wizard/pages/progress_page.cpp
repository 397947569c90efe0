// SPDX-License-Identifier: GPL-3.0-or-later
#include "wizard/pages/progress_page.h"

#include "engine/stop_request.h"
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

// The worker's updates, each shown at its latest value.
enum EUpdate { kProgressUpdate, kStatusUpdate };

} // namespace

// Runs the publication on m_worker's thread while the page shows a progress bar and a status line.
// OnSetActive resets the bar and starts PublicationThreadProc, which calls the sheet's
// RunPublication and, unless the run was stopped, posts back the steps that enable and press Next.
// SetProgress and SetStatus carry values from the run to the widgets as posted updates, so the run
// itself touches no widget. Both wizard buttons stay disabled during the run.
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

CAlbumateProgress::~CAlbumateProgress() {
    // The run uses this page and its widgets, so it has to end before they are destroyed.
    StopRun();
}

bool CAlbumateProgress::DoDataExchange(CDataExchange& dx) {
    // The label only displays, so there is nothing to read back when saving.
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
    // An earlier run may have left another range and position, so both are reset before the worker
    // can post new ones.
    m_wndProgress->setRange(0, 100);
    m_wndProgress->setValue(0);
    // A previous run has ended already: it pressed Next.
    m_worker.Start([this](std::stop_token stop) { PublicationThreadProc(std::move(stop)); });
    return CPropertyPageExt::OnSetActive();
}

void CAlbumateProgress::SetProgress(int position, int range) {
    m_worker.PostLatest(kProgressUpdate, [this, position, range] {
        // A range of zero or less keeps the current one, since QProgressBar shows 0 to 0 as a busy
        // indicator. A range of 70000 is cut to 65535.
        if (range > 0)
            m_wndProgress->setRange(0, std::min(range, kMaxRange));
        m_wndProgress->setValue(position);
    });
}

void CAlbumateProgress::SetStatus(const QString& text) {
    m_worker.PostLatest(kStatusUpdate, [this, text] {
        // Kept beside the label so that a later DoDataExchange writes this same text again.
        m_strStatus = text;
        m_wndStatus->setText(text);
    });
}

void CAlbumateProgress::PublicationThreadProc(std::stop_token stop) {
    CAlbumateSheet* sheet = &AlbumateSheetOf(*this);
    CStopRequest request;
    // Passes a stop of the worker on to the engine's own request type; if the stop came earlier,
    // the callback runs right here. The bridge is declared after request, so it is unregistered
    // before request goes away.
    const std::stop_callback bridge(stop, [&request] { request.Request(); });
    const ERunResult result = sheet->RunPublication(request);
    // Every result but kStopped moves the wizard on; a stopped run posts nothing and leaves the
    // page as it is.
    if (result != ERunResult::kStopped)
        m_worker.Post([sheet] {
            // Next is pressed after the buttons have taken effect, as both were posted.
            sheet->SetWizardButtons(PSWIZB_NEXT);
            QMetaObject::invokeMethod(
                sheet, [sheet] { sheet->PressButton(PSBTN_NEXT); }, Qt::QueuedConnection);
        });
}
