// SPDX-License-Identifier: GPL-3.0-or-later
#include "wizard/albumate_sheet.h"

#include "wizard/albumate_app.h"
#include "wizard/controls/artwork.h"

#include <QIcon>

CAlbumateSheet::CAlbumateSheet(CAlbumateApp& app)
    : CPropertySheetExt(QString::fromLatin1(g_strProfileName)), CAlbumateEngine(app), m_app(app) {
    setWindowIcon(ProgramIcon());
    for (CPropertyPageExt* page : {static_cast<CPropertyPageExt*>(&m_pageFirst),
                                   static_cast<CPropertyPageExt*>(&m_pageSecond),
                                   static_cast<CPropertyPageExt*>(&m_pageAddresses),
                                   static_cast<CPropertyPageExt*>(&m_pageTitles),
                                   static_cast<CPropertyPageExt*>(&m_pageColors),
                                   static_cast<CPropertyPageExt*>(&m_pageImageSettings),
                                   static_cast<CPropertyPageExt*>(&m_pageNames),
                                   static_cast<CPropertyPageExt*>(&m_pageImageSentence),
                                   static_cast<CPropertyPageExt*>(&m_pageBeforeProgress),
                                   static_cast<CPropertyPageExt*>(&m_pageProgress),
                                   static_cast<CPropertyPageExt*>(&m_pageFinish)})
        AddPage(page);
}

CAlbumateSheet::~CAlbumateSheet() {
    m_pageProgress.StopRun();
}

void CAlbumateSheet::ReportProgress(int position, int range, const std::string& text) {
    m_pageProgress.SetProgress(position, range);
    m_pageProgress.SetStatus(QString::fromStdString(text));
}

void CAlbumateSheet::WinHelp() {
    m_app.WinHelp();
}

void CAlbumateSheet::reject() {
    m_pageProgress.StopRun();
    CPropertySheetExt::reject();
}

CAlbumateSheet& AlbumateSheetOf(const CPropertyPageExt& page) {
    return *static_cast<CAlbumateSheet*>(page.GetSheet());
}
