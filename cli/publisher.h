// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One run of galvista-publish after its options were parsed.

#include "cli/publish_options.h"
#include "engine/album_tree.h"
#include "engine/image_entry.h"
#include "engine/stop_request.h"

#include <ostream>
#include <string>

inline constexpr int kExitOk = 0;
// Some file could not be written, the source folder could not be read, or no main page was
// written. Pictures that could not be read and album folders left out are warnings, not
// failures.
inline constexpr int kExitFailure = 1;
inline constexpr int kExitBadInput = 2; // bad command line or input; nothing was written
// Stopped on request; the unfinished publication was taken away. The program exits with
// 128 plus the number of the signal that asked, 130 for SIGINT.
inline constexpr int kExitStopped = 130;

// Lists the styles, or checks the input, prepares the output and publishes until `stop` is
// requested. The main page's path goes to `out`, progress and errors to `err`; barWidth > 0
// draws a progress bar of that many columns. Returns the exit status.
int RunPublisher(const CPublishOptions& options, const std::string& programFolder,
                 std::ostream& out, std::ostream& err, int barWidth, const CStopRequest& stop);

// The warning line for a source that could not be opened as a picture.
std::string SkippedFileWarning(const std::string& source);
// The warning line for a source the system could not read (no permission, an I/O error).
std::string UnreadableFileWarning(const CReadFailure& failure);
// The warning line for an album folder whose pictures were left out.
std::string LeftOutFolderWarning(const CLeftOutFolder& folder);
// The warning line for a picture published with its colours as stored, its profile unusable.
std::string ProfileWarning(const std::string& source);
