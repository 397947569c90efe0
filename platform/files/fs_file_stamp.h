// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A file's size and modification time: what tells a file that changed from one that did not
// without reading it.

#include "platform/files/file_descriptor.h"

#include <cstdint>
#include <optional>
#include <string>

struct CFileStamp {
    std::uint64_t m_nSize = 0;
    std::int64_t m_nModifiedNs = 0; // since the epoch
    bool operator==(const CFileStamp&) const = default;
};

// The stamp of the regular file at path, links followed; nothing when there is none.
std::optional<CFileStamp> ReadFileStamp(const std::string& path);
// The stamp of an open regular file; nothing when it is none.
std::optional<CFileStamp> ReadFileStamp(const CFileDescriptor& file);
