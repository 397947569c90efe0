// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a style's preview pictures are: files in the picture folders beside the program (a
// folder whose name, less extension, holds "$$$") whose names, less extension, hold the
// style's shown name with the same capitals.

#include <array>
#include <optional>
#include <string>
#include <string_view>

// True when a folder of this name holds preview pictures.
bool IsPictureFolderName(std::string_view folderName);

// The three pictures to show for the style, as paths, an empty path for an empty picture.
// Each picture folder with a matching file sets the first picture to its first match and the
// others to its second and third or to empty, so the last such folder decides. Nothing when
// no folder has a match: the pictures shown stay as they are.
std::optional<std::array<std::string, 3>> FindStylePictures(const std::string& programFolder,
                                                            std::string_view styleName);
