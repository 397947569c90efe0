// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A writer's format options: "KEY = VALUE" lines, each ended by a carriage return (a line feed
// is accepted too). Blanks around key and value are dropped, empty lines and lines without "="
// are skipped, and a key given twice keeps its last value. Keys are matched exactly as given;
// the words a value is compared with (ON, LZW, ...) are matched without regard to case.

#include <map>
#include <optional>
#include <string>
#include <string_view>

struct COptionBlock {
  public:
    explicit COptionBlock(std::string_view text = {});

    // The value of key, or nothing when the block has no such line.
    std::optional<std::string_view> Find(std::string_view key) const;
    // ON is true and OFF is false; anything else (or no line) gives the fallback.
    bool IsOn(std::string_view key, bool fallback) const;
    // A decimal number; a missing key or a value that is not one gives the fallback.
    int Number(std::string_view key, int fallback) const;
    // Whether the value equals word, ignoring case.
    bool Is(std::string_view key, std::string_view word) const;
    // The value as written, empty when absent.
    std::string Text(std::string_view key) const;

  private:
    std::map<std::string, std::string, std::less<>> m_mapValues;
};
