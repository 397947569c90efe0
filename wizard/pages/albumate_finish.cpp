// SPDX-License-Identifier: GPL-3.0-or-later
#include "wizard/pages/albumate_finish.h"

// Builds a page without controls, handing the parent to the base.
CAlbumateFinish::CAlbumateFinish(QWidget* parent) : CPropertyPageExt(parent) {}
