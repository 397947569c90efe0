// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Page 9: runs the publication on a worker thread and shows its progress. At the end the
// worker enables Next and presses it; Cancel stops the run and waits for it.

#include "gui/desktop/gui_worker.h"
#include "gui/sheet/property_page_ext.h"

#include <stop_token>

class CLogoLinkStatic;
class QLabel;
class QProgressBar;

class CAlbumateProgress : public CPropertyPageExt {
    Q_OBJECT

  public:
    explicit CAlbumateProgress(QWidget* parent = nullptr);
    ~CAlbumateProgress() override;

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;

    // From the worker thread: the page shows the latest value; the worker does not wait.
    void SetProgress(int position, int range);
    void SetStatus(const QString& text);
    // Asks a run in progress to stop and waits for it, serving its updates meanwhile.
    void StopRun() { m_worker.Stop(); }
    bool IsRunning() const { return m_worker.IsRunning(); }

    QString m_strStatus;
    QLabel* m_wndStatus;
    QProgressBar* m_wndProgress;
    CLogoLinkStatic* m_wndLogo;

  protected:
    bool DoDataExchange(CDataExchange& dx) override;

  private:
    void PublicationThreadProc(std::stop_token stop);

    CGuiWorker m_worker;
};
