// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Names that come from a file system or a server, made safe to print: a terminal or a status
// line takes control characters as commands (retitle, clear, move the cursor), so they are
// shown as escapes instead.

#include <string>
#include <string_view>

// The name with every control character (C0, DEL, C1), every byte that is not part of valid
// UTF-8 and every bidirectional override shown as "\xNN" (a byte) or "\uNNNN" (a character);
// everything else, other UTF-8 text included, as it is.
std::string PrintableName(std::string_view name);
