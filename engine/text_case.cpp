// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/text_case.h"

// Lowers a copy byte by byte, so the caller's text is left unchanged.
std::string LowerAscii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}
