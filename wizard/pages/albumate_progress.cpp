// SPDX-License-Identifier: GPL-3.0-or-later
#include "wizard/pages/albumate_progress.h"

CAlbumateProgress::CAlbumateProgress(QWidget* parent) : CPropertyPageExt(parent) {}

void CAlbumateProgress::SetProgress(int, int) {}

void CAlbumateProgress::SetStatus(const QString&) {}

void CAlbumateProgress::StopRun() {}
