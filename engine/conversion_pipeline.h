// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The image conversion: a full-size copy and a thumbnail of every picture, written into the
// pages folder. One pipeline whatever the number of workers: one worker converts the pictures
// one after the other, several take the next picture as they come free. Saves use explicit
// options built from the imaging library's option variables as the run found them, and the
// variables are left as converting the pictures one by one with the library's own calls would
// leave them, so files and variables come out the same for any number of workers.

#include "engine/conversion_plan.h"
#include "engine/created_files.h"
#include "engine/decode_budget.h"
#include "engine/picture_facts.h"
#include "engine/stop_request.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct CConversionResult {
    std::vector<std::string> m_arrFailedFiles;  // outputs that could not be written, image order
    std::vector<std::string> m_arrSkippedFiles; // sources that could not be read as pictures
    std::vector<CReadFailure> m_arrUnreadableFiles; // sources that could not be read at all
    // Sources published with their colours as stored: their colour profile could not be used.
    std::vector<std::string> m_arrProfileWarnings;
    std::vector<CPictureFacts> m_arrFacts; // per item of the plan
};

// Converts every item of the plan, with the extra outputs it names (a screen-size copy from the
// full-size pixels, a double-density thumbnail from the thumbnail's decode), on up to `workers`
// workers: the calling thread and lent threads that are idle (one thread budget for the process). A
// pending page append (APPEND set) belongs to the first save of the run, so it is served by one
// worker. Pictures whose estimated memory would together pass `budgetBytes` are not converted at
// the same time. `reportDone(i)` is called on the calling thread once per image, in image order,
// once image i and all before it are done. Once `stop` is requested no further picture is taken and
// nothing more is saved; pictures in hand are dropped at their next check (between reading
// and saving), no report follows, and the call returns when every worker has ended. Each
// file written where nothing was before is noted in `created`.
CConversionResult ConvertPictures(const CConversionPlan& plan, const CAlbumateSettings& settings,
                                  int workers, const std::function<void(int)>& reportDone,
                                  const CStopRequest& stop, CCreatedFiles& created,
                                  std::uint64_t budgetBytes = kDecodeBudgetBytes);
