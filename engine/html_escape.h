// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Plain texts placed in a page: in an attribute value or in <title>.

#include <string>
#include <string_view>

// The text with & < > " ' written as character references, so that it reads as typed and
// can neither end the attribute or element it stands in nor open markup of its own.
std::string EscapeHtml(std::string_view text);

// An escaped text with every capital letter that follows another capital written as a
// character reference (references already in the text left whole), so that a text from
// outside can never hold a placeholder for a later step to fill.
std::string KeepPlaceholdersOut(std::string_view escaped);
