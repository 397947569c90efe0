// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/stop_signals.h"

#include <atomic>
#include <csignal>

namespace {

// Turns SIGINT and SIGTERM into a stop request that the publication polls, and remembers the
// signal for the exit status.
CStopRequest g_stopRequest;
std::atomic<int> g_nStopSignal{0};
static_assert(std::atomic<int>::is_always_lock_free);

void OnStopSignal(int signal) {
    int none = 0;
    // Succeeds only while the value is 0, so a second signal cannot replace the first.
    g_nStopSignal.compare_exchange_strong(none, signal);
    g_stopRequest.Request();
}

} // namespace

const CStopRequest& InstallStopSignals() {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    // Reads and writes in progress go on rather than fail half-way.
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGINT, SIGTERM})
        sigaction(signal, &action, nullptr);
    return g_stopRequest;
}

int StoppedExitStatus() {
    // SIGINT is 2 and gives 130; SIGTERM is 15 and gives 143.
    return 128 + g_nStopSignal.load();
}
