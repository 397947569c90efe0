// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The clipboard the imaging kit copies to and pastes from. A GUI program installs its provider
// at start-up (and removes it with null before the provider goes away); without one there is no
// clipboard and both operations fail.

#include "platform/drawing/gdi_host.h"

void SetClipboardProvider(IClipboardProvider* provider);
IClipboardProvider* GetClipboardProvider();
