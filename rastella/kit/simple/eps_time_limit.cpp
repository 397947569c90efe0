// SPDX-License-Identifier: GPL-3.0-or-later
#include "rastella/kit/simple/eps_time_limit.h"

#include <mutex>

namespace {
// One mutex guards both the limits and the flag, so NextEpsTimeLimit never pairs new limits with
// an old flag while SetEpsTimeLimits replaces the two.
std::mutex g_mutex;
CEpsTimeLimits g_limits;
bool g_bTimedOut = false;
} // namespace

std::chrono::milliseconds NextEpsTimeLimit() {
    const std::lock_guard lock(g_mutex);
    return g_bTimedOut ? g_limits.afterTimeout : g_limits.first;
}

void NoteEpsTimeout() {
    const std::lock_guard lock(g_mutex);
    g_bTimedOut = true;
}

void SetEpsTimeLimits(const CEpsTimeLimits& limits) {
    const std::lock_guard lock(g_mutex);
    g_limits = limits;
    g_bTimedOut = false;
}
