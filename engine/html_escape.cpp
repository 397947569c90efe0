// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/html_escape.h"

std::string EscapeHtml(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        case '\'':
            escaped += "&#39;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

namespace {

bool IsCapital(char c) {
    return c >= 'A' && c <= 'Z';
}

} // namespace

std::string KeepPlaceholdersOut(std::string_view escaped) {
    std::string text;
    text.reserve(escaped.size());
    for (std::size_t i = 0; i < escaped.size(); ++i) {
        const char c = escaped[i];
        if (c == '&') {
            // A reference ends at its ';'; a bare '&' is text like any other.
            const std::size_t end = escaped.find_first_of(";& \t\r\n<\"'", i + 1);
            if (end != std::string_view::npos && escaped[end] == ';') {
                text.append(escaped.substr(i, end + 1 - i));
                i = end;
                continue;
            }
        }
        if (i > 0 && IsCapital(c) && IsCapital(escaped[i - 1]))
            text += "&#" + std::to_string(static_cast<int>(c)) + ";";
        else
            text += c;
    }
    return text;
}
