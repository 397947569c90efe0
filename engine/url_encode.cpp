// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/url_encode.h"

#include <string_view>

namespace {

// Escapes a name one byte at a time, each either copied or written as "%" and two hex digits;
// HexDigitValue maps a single digit back to its number.
bool NeedsEncoding(unsigned char c) {
    // ":" would turn a name like "c:photo.jpg" into a URL scheme; "\" reads as "/" in
    // browsers.
    static constexpr std::string_view kReserved = " \"#%&':<>?\\^`{|}";
    return c < 0x20 || c >= 0x7F || kReserved.find(static_cast<char>(c)) != std::string_view::npos;
}

} // namespace

std::string EncodeUrlName(std::string_view name) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(name.size());
    for (char ch : name) {
        // Plain char may be signed: byte 0xC3 would then be negative and index kHex out of range;
        // unsigned, it gives "%C3".
        auto c = static_cast<unsigned char>(ch);
        if (NeedsEncoding(c)) {
            encoded += '%';
            encoded += kHex[c >> 4];
            encoded += kHex[c & 0x0F];
        } else {
            encoded += ch;
        }
    }
    return encoded;
}

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
