// SPDX-License-Identifier: GPL-3.0-or-later
#include "wizard/pages/albumate_first.h"

// Builds a page without controls, handing the parent to the base.
CAlbumateFirst::CAlbumateFirst(QWidget* parent) : CPropertyPageExt(parent) {}
