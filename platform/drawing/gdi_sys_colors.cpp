// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/drawing/gdi_sys_colors.h"

#include "platform/drawing/gdi_host.h"

// Reads and replaces entries of the system colour table held by the platform host. Entries are
// separate relaxed atomics, so a reader running beside SetSysColors may see only part of a change.
COLORREF GetSysColor(int index) {
    if (index < 0 || index >= kSysColorCount)
        return 0;
    return PlatformHost().m_arrSysColors[index].load(std::memory_order_relaxed);
}

BOOL SetSysColors(int count, const int* indexes, const COLORREF* colors) {
    if (count < 0 || (count > 0 && (!indexes || !colors)))
        return FALSE;
    // Checked before the first store, so one bad index changes nothing.
    for (int i = 0; i < count; ++i)
        if (indexes[i] < 0 || indexes[i] >= kSysColorCount)
            return FALSE;
    CPlatformHost& host = PlatformHost();
    for (int i = 0; i < count; ++i)
        host.m_arrSysColors[indexes[i]].store(colors[i], std::memory_order_relaxed);
    return TRUE;
}
