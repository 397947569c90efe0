// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Letter case as the system applies it to names: ASCII letters only, so UTF-8 names keep
// every multi-byte sequence intact.

#include <string>
#include <string_view>

std::string LowerAscii(std::string_view text);
