// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A rename that never replaces what is already at the target.

#include <string>

// Moves `from` to `to` when nothing exists at `to`; false (and nothing changed) when
// something does, or when the move fails for any other reason. Where the file system refuses
// the atomic no-replace flag, a hard link to the new name followed by removal of the old
// one does the same job.
bool RenameNoReplace(const std::string& from, const std::string& to);

// That fallback on its own: link `to` to `from`, then unlink `from`; false with nothing
// changed when either step fails.
bool RenameByLink(const std::string& from, const std::string& to);
