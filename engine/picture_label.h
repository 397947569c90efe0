// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The text that names a picture for readers who cannot see it, for an img alt attribute.

#include <string>
#include <string_view>

// The tooltip when there is one, else the caption without its markup, else the file name
// without its extension. Written for an attribute value, and holding no placeholder.
std::string PictureLabel(std::string_view tooltip, std::string_view caption,
                         std::string_view fileName);
