// SPDX-License-Identifier: GPL-3.0-or-later
#include "rastella/kit/encode/option_block.h"

#include <charconv>
#include <strings.h>

namespace {

// Parses "KEY = VALUE" text once, in the constructor, into a map that the other methods only read.
// Find is the single point of lookup; Is, Number and Text build on it, and IsOn builds on Is, so a
// missing key is handled the same way throughout.
std::string_view Trim(std::string_view text) {
    constexpr std::string_view kBlanks = " \t";
    const auto first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

} // namespace

COptionBlock::COptionBlock(std::string_view text) {
    while (!text.empty()) {
        // Either character ends a line, so a CR LF pair yields an extra empty line, which is
        // skipped for having no equals sign.
        const auto end = text.find_first_of("\r\n");
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        // The first equals sign splits the line: "A=B=C" stores "B=C" under "A".
        const auto equals = line.find('=');
        if (equals == std::string_view::npos)
            continue;
        const std::string_view key = Trim(line.substr(0, equals));
        if (!key.empty())
            m_mapValues[std::string(key)] = std::string(Trim(line.substr(equals + 1)));
    }
}

std::optional<std::string_view> COptionBlock::Find(std::string_view key) const {
    const auto it = m_mapValues.find(key);
    if (it == m_mapValues.end())
        return std::nullopt;
    // The view points into the map, so it must not outlive the block.
    return std::string_view(it->second);
}

bool COptionBlock::IsOn(std::string_view key, bool fallback) const {
    if (Is(key, "ON"))
        return true;
    if (Is(key, "OFF"))
        return false;
    return fallback;
}

int COptionBlock::Number(std::string_view key, int fallback) const {
    const auto value = Find(key);
    if (!value)
        return fallback;
    int number = 0;
    const char* end = value->data() + value->size();
    const auto [ptr, error] = std::from_chars(value->data(), end, number);
    // The whole value must be a number that fits an int: "80" gives 80, while "80%" and "+80" give
    // the fallback.
    return error == std::errc() && ptr == end ? number : fallback;
}

bool COptionBlock::Is(std::string_view key, std::string_view word) const {
    const auto value = Find(key);
    return value && EqualsIgnoringCase(*value, word);
}

std::string COptionBlock::Text(std::string_view key) const {
    const auto value = Find(key);
    return value ? std::string(*value) : std::string();
}
