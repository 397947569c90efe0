// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which style folder a --style value names.

#include <optional>
#include <string>

// An empty value: the first style beside the program. A value holding "/": that folder. Any
// other value: the style whose shown name matches it (exact first, then ignoring case), or,
// failing that, a folder of that name. Nothing when no folder fits; `error` says why.
std::optional<std::string> ResolveStyle(const std::string& value, const std::string& programFolder,
                                        std::string& error);
