// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The text operations the templates are filled with; positions are -1 when nothing is found.

#include "engine/page_buffer.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The first occurrence of a tag or placeholder at or after start (a negative start counts as 0).
std::ptrdiff_t FindTag(const CPageBuffer& text, std::string_view tag, std::ptrdiff_t start);
// Replaces [start, end) by newText; does nothing when start is negative or end before it.
void ReplaceRange(CPageBuffer& text, std::ptrdiff_t start, std::ptrdiff_t end,
                  std::string_view newText);
void ReplaceFirst(CPageBuffer& text, std::string_view placeholder, std::string_view newText);
// Reads and removes "<IMAGESPERINDEX:n>"; -1 when there is none.
int ParseImagesPerIndex(CPageBuffer& text);
// The size in bytes of the file at path; 0 when there is none.
std::uintmax_t GetFileLength(const std::string& path);
