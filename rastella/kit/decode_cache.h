// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The last reduced decode (or rendering of a drawing) made on this thread, kept for the next
// opening of the same file: a picture that is drawn twice in a row (a large copy, then a
// thumbnail) is decoded once. One entry per thread, so the memory stays bounded and a run gives
// the same pixels whichever thread it runs on. An entry serves one later image and is then
// gone; a decode that failed stays noted until another file's entry replaces it, so a picture
// whose decode runs into a limit costs that limit once, not once per opening.

#include "platform/drawing/dib_section.h"

#include <memory>
#include <string>

// The key of the file at path: path, size and modification time; empty when it cannot be read.
std::string DecodeKeyOf(const std::string& path);

// The cached decode of page `page` of the file when it covers width x height; it leaves the
// cache. Null otherwise.
std::shared_ptr<const CDibSection> TakeCachedDecode(const std::string& key, int page, int width,
                                                    int height);
// Keeps pixels as this thread's last decode.
void CacheDecode(const std::string& key, int page, std::shared_ptr<const CDibSection> pixels);

// Notes that page `page` of the file could not be decoded; true from then on from
// DecodeFailedBefore for the same file and page.
void CacheDecodeFailure(const std::string& key, int page);
bool DecodeFailedBefore(const std::string& key, int page);
