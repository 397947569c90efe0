// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Page 9: runs the publication on a worker thread and shows its progress.

#include "wizard/framework/property_page_ext.h"

class CAlbumateProgress : public CPropertyPageExt {
    Q_OBJECT

  public:
    explicit CAlbumateProgress(QWidget* parent = nullptr);

    // From the worker thread: each returns once the page shows the value.
    void SetProgress(int position, int range);
    void SetStatus(const QString& text);
    // Asks a run in progress to stop and waits for it.
    void StopRun();
};
