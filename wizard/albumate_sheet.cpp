// SPDX-License-Identifier: GPL-3.0-or-later
#include "wizard/albumate_sheet.h"

#include "gui/desktop/artwork.h"
#include "wizard/albumate_app.h"

#include <QIcon>

// Joins eleven page members and the publication engine into one wizard. Pages are addressed by
// position, so the list must keep the order of EAlbumatePage: m_pageColors comes fifth and answers
// to kPageColors, 4. Progress reports of the engine are passed on to the progress page.
CAlbumateSheet::CAlbumateSheet(CAlbumateApp& app)
    : CPropertySheetExt(QString::fromLatin1(g_strProfileName)), CAlbumateEngine(app), m_app(app) {
    setWindowIcon(ProgramIcon());
    const std::initializer_list<CPropertyPageExt*> pages = {
        &m_pageFirst,          &m_pageSecond,        &m_pageAddresses, &m_pageTitles,
        &m_pageColors,         &m_pageImageSettings, &m_pageNames,     &m_pageImageSentence,
        &m_pageBeforeProgress, &m_pageProgress,      &m_pageFinish};
    for (CPropertyPageExt* page : pages)
        AddPage(page);
}

CAlbumateSheet::~CAlbumateSheet() {
    // The pages are destroyed after this body, so a run still using them has to end here.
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
    // The cast is unchecked: the page must already have been added to a CAlbumateSheet.
    return *static_cast<CAlbumateSheet*>(page.GetSheet());
}
