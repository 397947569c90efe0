// SPDX-License-Identifier: GPL-3.0-or-later
#include "wizard/pages/finish_page.h"

#include "gui/controls/banner_static.h"
#include "gui/desktop/desktop_shell.h"
#include "platform/files/fs_paths.h"
#include "wizard/albumate_app.h"
#include "wizard/albumate_sheet.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QUrl>

namespace {

// Closes a publishing run by telling the user how it ended, linking to the main page and offering
// the browser or the uploader as the next step. Activation rebuilds the texts from the sheet's
// left-out lists and the application's settings, so a further run in the same session shows its
// own result. The link and the launch check box both open the path joined here. The join adds its
// own '/', so the folder setting is expected without a trailing one. Finishing leads back to the
// style page.
QString MainPagePath() {
    const CAlbumateApp& app = CAlbumateApp::Get();
    return FromSetting(app.m_strDestFolder) + QLatin1Char('/') + FromSetting(app.m_strMainPageName);
}

} // namespace

CAlbumateFinish::CAlbumateFinish(QWidget* parent)
    : CPropertyPageExt(parent),
      m_checkLaunchResult(new QCheckBox(tr("&Launch result (from local disk)"), this)),
      m_btnStart(new QPushButton(tr("&Start"), this)), m_wndWrittenTo(new QLabel(this)),
      m_wndDone(new QLabel(this)), m_wndLeftOut(new QLabel(this)) {
    m_wndDone->setWordWrap(true);
    m_wndLeftOut->setObjectName(QStringLiteral("leftOut"));
    m_wndLeftOut->setWordWrap(true);
    auto* upload = new QLabel(tr("or you can transfer all results to your WEB site. For this you "
                                 "shoud press \"Start\" button and enter all parameters."),
                              this);
    upload->setWordWrap(true);
    m_btnStart->setAccessibleName(tr("Start the upload"));

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new CBannerStatic(this), 0, 0, 1, 2);
    layout->setRowMinimumHeight(1, 6);
    layout->addWidget(m_wndDone, 2, 0, 1, 2);
    layout->addWidget(m_checkLaunchResult, 3, 0, 1, 2);
    layout->setRowMinimumHeight(4, 10);
    layout->addWidget(upload, 5, 0);
    layout->addWidget(m_btnStart, 5, 1, Qt::AlignTop);
    layout->addWidget(m_wndWrittenTo, 6, 0, 1, 2);
    layout->addWidget(m_wndLeftOut, 7, 0, 1, 2);
    layout->setRowStretch(8, 1);
    layout->setColumnStretch(0, 1);

    m_wndWrittenTo->setObjectName(QStringLiteral("writtenTo"));
    m_wndWrittenTo->setTextFormat(Qt::RichText);
    m_wndWrittenTo->setWordWrap(true);
    m_wndWrittenTo->setTextInteractionFlags(Qt::LinksAccessibleByMouse |
                                            Qt::LinksAccessibleByKeyboard);
    // The label does not open external links itself by default, so it emits this signal, and the
    // file URL is turned back into a local path.
    connect(m_wndWrittenTo, &QLabel::linkActivated, this,
            [](const QString& link) { ShellOpen(QUrl(link).toLocalFile()); });

    connect(m_btnStart, &QPushButton::clicked, this, &CAlbumateFinish::OnStart);
}

// Skipped and unreadable files are added into one picture count, folders are counted apart. Two
// skipped, one unreadable and one folder give "3 pictures ..." and "1 folder ...", joined by a
// semicolon.
void CAlbumateFinish::ShowWhatWasLeftOut() {
    const CAlbumateSheet& sheet = AlbumateSheetOf(*this);
    const std::size_t pictures = sheet.m_arrSkippedFiles.size() + sheet.m_arrUnreadableFiles.size();
    const std::size_t folders = sheet.m_arrLeftOutFolders.size();
    const QString launch = tr("You can launch of result immediately. For this you should select "
                              "checkbox below and press \"Finish\" button.");
    // Set before the early return, so that a warning from an earlier run disappears after a
    // complete one.
    m_wndLeftOut->setVisible(pictures + folders > 0);
    if (pictures + folders == 0) {
        m_wndDone->setText(tr("GalvistaHTML has finished successfuly.") + QStringLiteral("\n\n") +
                           launch);
        return;
    }
    m_wndDone->setText(tr("GalvistaHTML has finished, but not everything could be published.") +
                       QStringLiteral("\n\n") + launch);
    QStringList parts;
    if (pictures == 1)
        parts << tr("1 picture that could not be read");
    else if (pictures > 1)
        parts << tr("%1 pictures that could not be read").arg(pictures);
    // The two limits are filled into the second fragment before the strings are joined, so its %1
    // never meets the %1 of the folder count.
    if (folders > 0)
        parts << (folders == 1 ? tr("1 folder") : tr("%1 folders").arg(folders)) +
                     tr(" that could not be read, changed during the run, or lie beyond the %1 "
                        "levels and %2 folders a publication reads")
                         .arg(kMaxAlbumDepth)
                         .arg(kMaxAlbumFolders);
    m_wndLeftOut->setText(tr("Left out of the gallery: %1.").arg(parts.join(tr("; "))));
}

bool CAlbumateFinish::DoDataExchange(CDataExchange& dx) {
    return DDX_Check(dx, m_checkLaunchResult, m_bLaunchResult);
}

BOOL CAlbumateFinish::OnSetActive() {
    GetSheet()->SetWizardButtons(PSWIZB_FINISH);
    ShowWhatWasLeftOut();
    const QString page = MainPagePath();
    // A long path breaks after its separators rather than widening the page.
    QString shown = page.toHtmlEscaped();
    shown.replace(QLatin1Char('/'), QStringLiteral("/\u200b"));
    // Address and shown text go in through one two-argument arg call. The encoded address of "/a
    // b/index.html" contains "%20", which a second chained arg call could take for a place marker.
    // The link keeps the plain path; only the shown text has the zero-width spaces.
    m_wndWrittenTo->setText(
        tr("The gallery was written to %1")
            .arg(QStringLiteral("<a href=\"%1\">%2</a>")
                     .arg(QUrl::fromLocalFile(page).toString(QUrl::FullyEncoded).toHtmlEscaped(),
                          shown)));
    return CPropertyPageExt::OnSetActive();
}

BOOL CAlbumateFinish::OnWizardFinish() {
    UpdateData(TRUE);
    if (m_bLaunchResult)
        ShellOpen(MainPagePath());
    // The page is switched here, and FALSE keeps the sheet from closing as a finished wizard
    // would.
    GetSheet()->SetActivePage(kPageStyle);
    return FALSE;
}

void CAlbumateFinish::OnStart() {
    const QString tool = CAlbumateApp::Get().ProgramFolder() + QStringLiteral("/skyferry");
    // Without the tool in the program folder the button does nothing. The destination travels as
    // one list element, so spaces in it do not split it.
    if (PathExists(ToSetting(tool)))
        ShellStart(tool, {FromSetting(CAlbumateApp::Get().m_strDestFolder)});
}
