// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The image conversion on several threads. Each picture goes through the same steps as in the
// one-thread conversion, but saves with explicit options instead of the imaging library's
// process-wide option variables; what the one-thread run would have left in those variables is
// computed and set at the end. Files come out byte for byte the same.

#include "engine/conversion_plan.h"
#include "engine/created_files.h"
#include "engine/stop_request.h"

#include <functional>
#include <string>
#include <vector>

struct CParallelConversionResult {
    std::vector<std::string> m_arrFailedFiles; // in image order
};

// Converts every item of the plan on `threads` worker threads. `reportDone(i)` is called on the
// calling thread once per image, in image order, when image i and all before it are done.
// Once `stop` is requested the workers take no further picture and save nothing more; pictures
// in hand are dropped at their next check, no report follows, and the call returns when every
// worker has ended. Each file written where nothing was before is noted in `created`.
CParallelConversionResult ConvertInParallel(const CConversionPlan& plan,
                                            const CAlbumateSettings& settings, int threads,
                                            const std::function<void(int)>& reportDone,
                                            const CStopRequest& stop, CCreatedFiles& created);

// True when the parallel conversion gives what the one-thread conversion gives: the option
// state it cannot reproduce per picture (a pending page append) is not set.
bool ParallelConversionApplies();
