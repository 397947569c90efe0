// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/picture_label.h"

#include "engine/html_escape.h"

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Whether a '<' at `at` opens markup the way a browser reads it: a tag, an end tag, a
// comment or a declaration. "3 < 4" stays text.
bool OpensMarkup(std::string_view text, std::size_t at) {
    if (at + 1 >= text.size())
        return false;
    const char next = text[at + 1];
    return IsLetter(next) || next == '/' || next == '!' || next == '?';
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// A caption (HTML as typed) as the text it shows: tags dropped, each run of blanks and line
// ends made one blank, character references kept; quotes and lone angle brackets escaped.
std::string CaptionAsAttribute(std::string_view caption) {
    std::string text;
    text.reserve(caption.size());
    bool blank = false; // a blank is owed before the next visible character
    for (std::size_t i = 0; i < caption.size(); ++i) {
        const char c = caption[i];
        if (c == '<' && OpensMarkup(caption, i)) {
            const std::size_t end = caption.find('>', i + 1);
            if (end == std::string_view::npos)
                break;    // an unclosed tag hides the rest, as in the page
            blank = true; // "a<br>b" reads as two words
            i = end;
            continue;
        }
        if (IsBlank(c)) {
            blank = true;
            continue;
        }
        if (blank && !text.empty())
            text += ' ';
        blank = false;
        switch (c) {
        case '<':
            text += "&lt;";
            break;
        case '>':
            text += "&gt;";
            break;
        case '"':
            text += "&quot;";
            break;
        case '\'':
            text += "&#39;";
            break;
        default:
            text += c;
        }
    }
    return text;
}

} // namespace

std::string PictureLabel(std::string_view tooltip, std::string_view caption,
                         std::string_view fileName) {
    const std::string_view tip = Trimmed(tooltip);
    std::string label;
    if (!tip.empty())
        label = EscapeHtml(tip);
    else
        label = CaptionAsAttribute(caption);
    if (label.empty()) {
        const std::size_t dot = fileName.rfind('.');
        label = EscapeHtml(dot == std::string_view::npos || dot == 0 ? fileName
                                                                     : fileName.substr(0, dot));
    }
    return KeepPlaceholdersOut(label);
}
