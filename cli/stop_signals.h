// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// SIGINT and SIGTERM ask the publication to stop instead of ending the process at once, so
// that the run can take away what it wrote and leave no temporary file behind.

#include "engine/stop_request.h"

// Installs the handlers; from then on either signal makes the request returned here. The
// handler only sets lock-free atomics.
const CStopRequest& InstallStopSignals();

// The exit status for a run the signals stopped: 128 plus the first signal's number.
int StoppedExitStatus();
