// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/drawing/gdi_host.h"

namespace {
// A classic light desktop scheme, by system colour index.
constexpr COLORREF g_arrDefaultSysColors[kSysColorCount] = {
    RGB(212, 208, 200), RGB(58, 110, 165),  RGB(10, 36, 106),   RGB(128, 128, 128),
    RGB(212, 208, 200), RGB(255, 255, 255), RGB(0, 0, 0),       RGB(0, 0, 0),
    RGB(0, 0, 0),       RGB(255, 255, 255), RGB(212, 208, 200), RGB(212, 208, 200),
    RGB(128, 128, 128), RGB(10, 36, 106),   RGB(255, 255, 255), RGB(212, 208, 200),
    RGB(128, 128, 128), RGB(128, 128, 128), RGB(0, 0, 0),       RGB(212, 208, 200),
    RGB(255, 255, 255), RGB(64, 64, 64),    RGB(212, 208, 200), RGB(0, 0, 0),
    RGB(255, 255, 225), RGB(181, 181, 181), RGB(0, 0, 128),     RGB(166, 202, 240),
    RGB(192, 192, 192), RGB(49, 106, 197),  RGB(236, 233, 216)};
} // namespace

CPlatformHost::CPlatformHost() {
    // The elements are atomics, which cannot be copied, so each one is stored singly instead of
    // assigning the table as a whole.
    for (int i = 0; i < kSysColorCount; ++i)
        m_arrSysColors[i] = g_arrDefaultSysColors[i];
}

CPlatformHost& PlatformHost() {
    // Built on the first call, so code that runs during static initialisation already finds the
    // colours filled in; C++ runs the constructor once even when several threads arrive together.
    static CPlatformHost g_host;
    return g_host;
}
