// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/drawing/gdi_clipboard.h"

// Keeps the clipboard provider in the process-wide host state, without taking ownership of it.
void SetClipboardProvider(IClipboardProvider* provider) {
    PlatformHost().m_pClipboard = provider;
}

IClipboardProvider* GetClipboardProvider() {
    return PlatformHost().m_pClipboard;
}
