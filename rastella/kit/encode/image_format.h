// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which format a file is written in: named by its extension, whatever its case.

#include <string_view>

enum class EImageFormat { None, Bmp, Gif, Jpeg, Png, Tiff, Webp };

// The format for the path's extension (.jpg .jpeg .jpe .jfif .png .tif .tiff .gif .bmp .dib
// .webp); None for any other extension or none at all.
EImageFormat ImageFormatFromPath(std::string_view path);

// The extensions the kit lists as its writers' (WebP, written for pages, is not among them):
// "bmp;gif;jpg;png;tif".
const char* WritableExtensions();
