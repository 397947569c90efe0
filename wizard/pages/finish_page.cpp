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

CAlbumateFinish::CAlbumateFinish(QWidget* parent)
    : CPropertyPageExt(parent),
      m_checkLaunchResult(new QCheckBox(tr("&Launch result (from local disk)"), this)),
      m_btnStart(new QPushButton(tr("&Start"), this)) {
    auto* done = new QLabel(tr("GalvistaHTML has finished successfuly.\n\nYou can launch of result "
                               "immediately. For this you should select checkbox below and press "
                               "\"Finish\" button."),
                            this);
    done->setWordWrap(true);
    auto* upload = new QLabel(tr("or you can transfer all results to your WEB site. For this you "
                                 "shoud press \"Start\" button and enter all parameters."),
                              this);
    upload->setWordWrap(true);
    m_btnStart->setAccessibleName(tr("Start the upload"));

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new CBannerStatic(this), 0, 0, 1, 2);
    layout->setRowMinimumHeight(1, 6);
    layout->addWidget(done, 2, 0, 1, 2);
    layout->addWidget(m_checkLaunchResult, 3, 0, 1, 2);
    layout->setRowMinimumHeight(4, 10);
    layout->addWidget(upload, 5, 0);
    layout->addWidget(m_btnStart, 5, 1, Qt::AlignTop);
    layout->setRowStretch(6, 1);
    layout->setColumnStretch(0, 1);

    connect(m_btnStart, &QPushButton::clicked, this, &CAlbumateFinish::OnStart);
}

bool CAlbumateFinish::DoDataExchange(CDataExchange& dx) {
    return DDX_Check(dx, m_checkLaunchResult, m_bLaunchResult);
}

BOOL CAlbumateFinish::OnSetActive() {
    GetSheet()->SetWizardButtons(PSWIZB_FINISH);
    return CPropertyPageExt::OnSetActive();
}

BOOL CAlbumateFinish::OnWizardFinish() {
    UpdateData(TRUE);
    const CAlbumateApp& app = CAlbumateApp::Get();
    if (m_bLaunchResult)
        ShellOpen(FromSetting(app.m_strDestFolder) + QLatin1Char('/') +
                  FromSetting(app.m_strMainPageName));
    GetSheet()->SetActivePage(kPageStyle);
    return FALSE;
}

void CAlbumateFinish::OnStart() {
    const QString tool = CAlbumateApp::Get().ProgramFolder() + QStringLiteral("/skyferry");
    if (PathExists(ToSetting(tool)))
        ShellStart(tool, {FromSetting(CAlbumateApp::Get().m_strDestFolder)});
}
