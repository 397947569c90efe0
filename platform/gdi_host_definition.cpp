// SPDX-License-Identifier: GPL-3.0-or-later
// Linked into programs only (object library platform_host): the one host instance of the
// process, found by every copy of platform/ through a weak reference.
#include "platform/gdi_host.h"

extern "C" __attribute__((visibility("default"))) CPlatformHost* GalvistaPlatformHost() {
    static CPlatformHost g_host;
    return &g_host;
}
