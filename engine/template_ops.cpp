// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/template_ops.h"

#include "platform/files/fs_paths.h"

#include <algorithm>
#include <climits>

namespace {

// Finds and replaces pieces of a page held in a CPageBuffer. FindTag reports a miss as -1 and
// ReplaceRange ignores a negative start, so a failed search passed on leaves the page as it was.
// ParseImagesPerIndex uses both, with LeadingNumber turning the text between them into a number.
constexpr std::string_view kImagesPerIndexPlaceholder = "<IMAGESPERINDEX:";

// The number at the start of the text as the C library reads it: leading blanks skipped, an
// optional sign, then digits; no number gives 0. Out-of-range values are clamped.
int LeadingNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long long value = 0;
    // Capping at each digit keeps a long number from overflowing; the cap is one above INT_MAX so
    // that INT_MIN can still be reached after negation.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min<long long>(value * 10 + (text[i] - '0'), 1LL + INT_MAX);
    if (negative)
        value = -value;
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

} // namespace

std::ptrdiff_t FindTag(const CPageBuffer& text, std::string_view tag, std::ptrdiff_t start) {
    if (start < 0)
        start = 0;
    std::size_t hit = text.Find(tag, static_cast<std::size_t>(start));
    return hit == CPageBuffer::npos ? -1 : static_cast<std::ptrdiff_t>(hit);
}

void ReplaceRange(CPageBuffer& text, std::ptrdiff_t start, std::ptrdiff_t end,
                  std::string_view newText) {
    if (start < 0 || end < start)
        return;
    // Positions found earlier behind this range may no longer fit once the new text differs in
    // length.
    text.Replace(static_cast<std::size_t>(start), static_cast<std::size_t>(end), newText);
}

void ReplaceFirst(CPageBuffer& text, std::string_view placeholder, std::string_view newText) {
    std::ptrdiff_t at = FindTag(text, placeholder, 0);
    if (at >= 0)
        ReplaceRange(text, at, at + static_cast<std::ptrdiff_t>(placeholder.size()), newText);
}

int ParseImagesPerIndex(CPageBuffer& text) {
    std::ptrdiff_t open = FindTag(text, kImagesPerIndexPlaceholder, 0);
    if (open < 0)
        return -1;
    std::ptrdiff_t numberStart =
        open + static_cast<std::ptrdiff_t>(kImagesPerIndexPlaceholder.size());
    std::ptrdiff_t close = FindTag(text, ">", numberStart);
    if (close < 0)
        return -1;
    int number = LeadingNumber(
        text.Substr(static_cast<std::size_t>(numberStart), static_cast<std::size_t>(close)));
    // With the tag "<IMAGESPERINDEX:12>" at 10, the number starts at 26 and ">" is at 28, so [10,
    // 29) goes, bracket included.
    ReplaceRange(text, open, close + 1, {});
    return number;
}

std::uintmax_t GetFileLength(const std::string& path) {
    return FileLength(path);
}
