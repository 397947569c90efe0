// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How long the renderer may work on one EPS file. A file that runs into the limit is most likely
// an endless loop, and a folder of such files should not cost the full limit each: once one
// render in this process has run into its limit, every later one gets the shorter limit. Shared
// by all threads.

#include <chrono>

struct CEpsTimeLimits {
    std::chrono::milliseconds first = std::chrono::seconds(20);
    // Pages of text and embedded photos render in under a second, a dense drawing of many
    // thousand curves in about four.
    std::chrono::milliseconds afterTimeout = std::chrono::seconds(5);
};

// The limit for the next render.
std::chrono::milliseconds NextEpsTimeLimit();

// Tells that a render was stopped at its limit.
void NoteEpsTimeout();

// Replaces the limits and forgets earlier timeouts.
void SetEpsTimeLimits(const CEpsTimeLimits& limits);
