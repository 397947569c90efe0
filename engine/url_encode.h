// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// File names written into links and image sources.

#include <string>
#include <string_view>

// Percent-encodes the bytes of one path segment that URLs or HTML attributes reserve:
// controls, blank, " # % & ' : < > ? \ ^ ` { | }, DEL and every non-ASCII byte. Plain names
// (letters, digits, "_", "-", ".", and the brackets of numbered names) come out unchanged.
std::string EncodeUrlName(std::string_view name);

// The value of one hexadecimal digit of either case; -1 for any other character.
int HexDigitValue(char c);
