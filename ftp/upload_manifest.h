// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What uploads left on the server: a hidden file in the upload's folder that lists every file
// they sent with its size and SHA-256. The next upload sends only what differs from it and
// deletes only files it lists. The record comes back from the server, so it is read as
// untrusted data: only paths an upload could have written, and no more entries than the
// folder could explain.

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

inline constexpr char g_strUploadManifest[] = ".galvista-upload";
// A record larger than this is not one of ours.
inline constexpr std::size_t kMaxUploadManifestBytes = std::size_t(64) << 20;
// Entries a record may list beyond twice the files of the folder: room for a gallery that
// shrank a lot since the last upload, while a record of millions stays out of memory.
inline constexpr std::size_t kUploadManifestSpareEntries = 100000;

struct CUploadedFile {
    long long m_nSize = 0;
    // The local file's modification time (ns) when it was sent: a file whose size and time
    // are unchanged is taken as unchanged without reading it.
    long long m_nModifiedNs = 0;
    // Hex; empty when its sending began and was never confirmed: it is sent again, and
    // deleted once it is gone locally.
    std::string m_strSha256;

    bool operator==(const CUploadedFile&) const = default;
};

// By remote path, "/"-separated, relative to the upload's folder.
using CUploadManifest = std::map<std::string, CUploadedFile>;

// How many entries a record for a folder of `files` files may hold.
std::size_t MaxUploadManifestEntries(std::size_t files);

// True for a path an upload writes: relative, "/"-separated names that are neither empty,
// "." nor "..", without control characters. Anything else in a record would send a deletion
// outside the upload's folder.
bool IsUploadRecordPath(std::string_view path);

std::string FormatUploadManifest(const CUploadManifest& manifest);
// The bytes FormatUploadManifest writes for it.
std::size_t FormattedUploadManifestSize(const CUploadManifest& manifest);

// Reads a record as it arrives, piece by piece. Nothing for a text that is not a whole record
// (another header, a bad line, a path IsUploadRecordPath refuses, a missing or wrong end
// line, as a cut-short upload of it leaves), or one with more than `maxEntries` entries:
// those past the limit are not kept.
class CUploadManifestReader {
  public:
    explicit CUploadManifestReader(std::size_t maxEntries) : m_nMaxEntries(maxEntries) {}
    void Feed(std::string_view piece);
    std::optional<CUploadManifest> Finish();
    // The record listed more entries than allowed.
    bool TooManyEntries() const { return m_bTooMany; }

  private:
    void TakeLine(std::string_view line);

    std::size_t m_nMaxEntries;
    CUploadManifest m_manifest;
    std::string m_strPartial; // the start of a line not yet ended
    bool m_bHeader = false;
    bool m_bEnded = false;
    bool m_bBroken = false;
    bool m_bTooMany = false;
};

// The whole text at once, with no limit on its entries.
std::optional<CUploadManifest> ParseUploadManifest(std::string_view text);

// Makes the record one the next upload can read: drops the paths IsUploadRecordPath refuses
// (a file named with a control character is then sent every time and never deleted), then
// entries for files no longer in the folder (`inFolder` false) until it lists at most
// `maxEntries` and its text fits kMaxUploadManifestBytes; those files are simply no longer
// known. False when even the folder's own files do not fit.
bool FitUploadManifest(CUploadManifest& manifest, std::size_t maxEntries,
                       const std::function<bool(const std::string&)>& inFolder);
