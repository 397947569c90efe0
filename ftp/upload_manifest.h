// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What uploads left on the server: a hidden file in the upload's folder that lists every file
// they sent with its size and SHA-256. The next upload sends only what differs from it and
// deletes only files it lists.

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

inline constexpr char g_strUploadManifest[] = ".galvista-upload";
// A record larger than this is not one of ours.
inline constexpr std::size_t kMaxUploadManifestBytes = std::size_t(64) << 20;

struct CUploadedFile {
    long long m_nSize = 0;
    // The local file's modification time (ns) when it was sent: a file whose size and time
    // are unchanged is taken as unchanged without reading it.
    long long m_nModifiedNs = 0;
    // Hex; empty when its sending began and was never confirmed: it is sent again, and
    // deleted once it is gone locally.
    std::string m_strSha256;
};

// By remote path, "/"-separated, relative to the upload's folder.
using CUploadManifest = std::map<std::string, CUploadedFile>;

std::string FormatUploadManifest(const CUploadManifest& manifest);
// Nothing for a text that is not a whole record (another header, a bad line, a missing or
// wrong end line, as a cut-short upload of it leaves).
std::optional<CUploadManifest> ParseUploadManifest(std::string_view text);
