// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The wizard: eleven pages in a fixed order over the publication engine. The sheet owns the
// pages and the image list; the engine's steps run as its methods.

#include "engine/albumate_engine.h"
#include "gui/sheet/property_sheet_ext.h"
#include "wizard/pages/captions_page.h"
#include "wizard/pages/colors_page.h"
#include "wizard/pages/finish_page.h"
#include "wizard/pages/folders_page.h"
#include "wizard/pages/image_settings_page.h"
#include "wizard/pages/names_page.h"
#include "wizard/pages/progress_page.h"
#include "wizard/pages/ready_page.h"
#include "wizard/pages/style_page.h"
#include "wizard/pages/titles_page.h"
#include "wizard/pages/welcome_page.h"

class CAlbumateApp;

// Sheet indexes of the pages.
enum EAlbumatePage {
    kPageWelcome,
    kPageStyle,
    kPageFolders,
    kPageTitles,
    kPageColors,
    kPageImageSettings,
    kPageNames,
    kPageCaptions,
    kPageReady,
    kPageProgress,
    kPageFinish,
};

class CAlbumateSheet : public CPropertySheetExt, public CAlbumateEngine {
    Q_OBJECT

  public:
    explicit CAlbumateSheet(CAlbumateApp& app);
    ~CAlbumateSheet() override;

    // The progress page's bar and status line, from the run's worker thread.
    void ReportProgress(int position, int range, const std::string& text) override;

    void WinHelp() override;

    CAlbumateApp& App() const { return m_app; }

    CAlbumateFirst m_pageFirst;
    CAlbumateSecond m_pageSecond;
    CAlbumateAddresses m_pageAddresses;
    CAlbumateTitles m_pageTitles;
    CAlbumateColors m_pageColors;
    CAlbumateImageSettings m_pageImageSettings;
    CAlbumateNames m_pageNames;
    CAlbumateImageSentence m_pageImageSentence;
    CAlbumateBeforeProgress m_pageBeforeProgress;
    CAlbumateProgress m_pageProgress;
    CAlbumateFinish m_pageFinish;

  public slots:
    // Cancel and closing the window: a run in progress is stopped and waited for first.
    void reject() override;

  private:
    CAlbumateApp& m_app;
};

// The sheet a page of the wizard belongs to.
CAlbumateSheet& AlbumateSheetOf(const CPropertyPageExt& page);
