// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Page 9: runs the publication on a worker thread and shows its progress. At the end the
// worker enables Next and presses it; Cancel stops the run and waits for it.

#include "engine/stop_request.h"
#include "gui/desktop/ui_call_queue.h"
#include "gui/sheet/property_page_ext.h"

#include <atomic>
#include <memory>
#include <thread>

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

    // From the worker thread: each returns once the page shows the value.
    void SetProgress(int position, int range);
    void SetStatus(const QString& text);
    // Asks a run in progress to stop and waits for it, serving its updates meanwhile.
    void StopRun();
    bool IsRunning() const { return m_thread.joinable() && !m_bDone; }

    QString m_strStatus;
    QLabel* m_wndStatus;
    QProgressBar* m_wndProgress;
    CLogoLinkStatic* m_wndLogo;

  protected:
    bool DoDataExchange(CDataExchange& dx) override;

  private:
    void PublicationThreadProc();

    CUiCallQueue m_calls; // the worker's updates, each waited for
    std::thread m_thread;
    std::unique_ptr<CStopRequest> m_pStop;
    std::atomic<bool> m_bDone{true};
};
