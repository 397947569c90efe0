// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Page 10: opens the result in the browser or hands the destination to the uploader, and
// returns to the style page for a further publication.

#include "gui/sheet/property_page_ext.h"

class QCheckBox;
class QLabel;
class QPushButton;

class CAlbumateFinish : public CPropertyPageExt {
    Q_OBJECT

  public:
    explicit CAlbumateFinish(QWidget* parent = nullptr);

    BOOL OnSetActive() override;
    BOOL OnWizardFinish() override;

    BOOL m_bLaunchResult = TRUE;
    QCheckBox* m_checkLaunchResult;
    QPushButton* m_btnStart;
    QLabel* m_wndWrittenTo; // the main page's path, as a link that opens it
    QLabel* m_wndDone;      // how the run ended
    QLabel* m_wndLeftOut;   // what the run left out; hidden when nothing

  protected:
    bool DoDataExchange(CDataExchange& dx) override;

  private:
    void OnStart();
    // The run's ending: successful, or with what it left out counted.
    void ShowWhatWasLeftOut();
};
