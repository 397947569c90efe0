// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/printable_name.h"

#include <cstdio>

namespace {

// The length of the valid UTF-8 sequence at `at` and its code point; 0 when it is not one.
std::size_t Utf8Sequence(std::string_view text, std::size_t at, char32_t& code) {
    // char may be signed, and a byte such as 0xE2 would then be negative and fail the range tests
    // below.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    // Bytes 0x80 to 0xBF only continue a sequence, 0xC0 and 0xC1 could only start overlong forms,
    // and those above 0xF4 would pass U+10FFFF; all of them end in the 0 below.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
    } else {
        return 0;
    }
    if (at + length > text.size())
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0;
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        code = (code << 6) | (byte(at + i) & 0x3F);
    }
    // Overlong forms, surrogates and code points past Unicode are not UTF-8.
    static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    // kLeast is indexed by the sequence length, so E0 80 80, three bytes giving 0, falls short of
    // 0x800 and is refused.
    if (code < kLeast[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
        return 0;
    return length;
}

bool IsHiddenControl(char32_t code) {
    return (code >= 0x80 && code <= 0x9F) ||     // C1 controls, CSI among them
           (code >= 0x202A && code <= 0x202E) || // embeddings and overrides
           (code >= 0x2066 && code <= 0x2069);   // isolates
}

} // namespace

std::string PrintableName(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    char escape[12];
    for (std::size_t at = 0; at < name.size();) {
        const auto lead = static_cast<unsigned char>(name[at]);
        if (lead >= 0x20 && lead < 0x7F) {
            out += name[at++];
            continue;
        }
        char32_t code = 0;
        // Control bytes below 0x20 and DEL also get length 0, so they share the byte escape with
        // invalid UTF-8.
        const std::size_t length = lead >= 0x80 ? Utf8Sequence(name, at, code) : 0;
        if (length == 0) {
            std::snprintf(escape, sizeof escape, "\\x%02X", lead);
            out += escape;
            // Only one byte is passed over, so decoding resumes at the next: E2 82 41 prints as
            // "\xE2\x82A".
            ++at;
        } else if (IsHiddenControl(code)) {
            // Four digits are enough, as the largest code that IsHiddenControl accepts is 0x2069.
            std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(code));
            out += escape;
            at += length;
        } else {
            out.append(name.substr(at, length));
            at += length;
        }
    }
    return out;
}
