// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Plain texts placed in a page: in an attribute value or in <title>.

#include <string>
#include <string_view>

// The text with & < > " ' written as character references, so that it reads as typed and
// can neither end the attribute or element it stands in nor open markup of its own.
std::string EscapeHtml(std::string_view text);
