// SPDX-License-Identifier: GPL-3.0-or-later
#include "wizard/pages/albumate_image_sentence.h"

// Builds a page without controls, handing the parent to the base.
CAlbumateImageSentence::CAlbumateImageSentence(QWidget* parent) : CPropertyPageExt(parent) {}
