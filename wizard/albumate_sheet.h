// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The wizard: eleven pages in a fixed order over the publication engine. The sheet owns the
// pages and the image list; the engine's steps run as its methods.

#include "engine/albumate_engine.h"
#include "gui/sheet/property_sheet_ext.h"
#include "wizard/pages/albumate_addresses.h"
#include "wizard/pages/albumate_before_progress.h"
#include "wizard/pages/albumate_colors.h"
#include "wizard/pages/albumate_finish.h"
#include "wizard/pages/albumate_first.h"
#include "wizard/pages/albumate_image_sentence.h"
#include "wizard/pages/albumate_image_settings.h"
#include "wizard/pages/albumate_names.h"
#include "wizard/pages/albumate_progress.h"
#include "wizard/pages/albumate_second.h"
#include "wizard/pages/albumate_titles.h"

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
