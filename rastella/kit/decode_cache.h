// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The last reduced decode made on this thread, kept for the next opening of the same file: a
// picture that is drawn small twice in a row (a large copy, then a thumbnail) is decoded once.
// One entry per thread, so the memory stays bounded and a run gives the same pixels whichever
// thread it runs on. An entry serves one later image and is then gone.

#include "platform/dib_section.h"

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
