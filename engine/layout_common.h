// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small rules the three layouts share.

#include "engine/page_buffer.h"

#include <initializer_list>
#include <string>
#include <string_view>

// Looks up the section's placeholders, the common ones and the picture ones in the template
// once, so that every page copied from it starts out knowing where they are.
void PrimeLayoutPlaceholders(const CPageBuffer& text,
                             std::initializer_list<std::string_view> placeholders);

// The number of occurrences of the placeholder in the text.
std::size_t CountPlaceholder(const CPageBuffer& text, std::string_view placeholder);

// A series of one page per image. With no image its first page is still written, without a
// picture, so that every link to the series leads somewhere.
inline int ImagePageCount(int count) {
    return count > 0 ? count : 1;
}

// The number an image page shows: j + 1, or 0 on the page of an empty list.
inline std::string ImageNumberText(int j, int count) {
    return std::to_string(count > 0 ? j + 1 : 0);
}

// The picture named where a page has no image to show.
inline constexpr char g_strEmptyPicture[] = "empty.gif";
