// SPDX-License-Identifier: GPL-3.0-or-later
#include "ftp/upload_manifest.h"

#include <charconv>
#include <limits>

namespace {

// Turns the record of uploaded files into text and back: a header line, one line per entry, and an
// end line with the entry count. Reading runs through CUploadManifestReader, where Feed cuts the
// pieces into lines, TakeLine checks them in order, and Finish hands out the map only after a
// valid end line. FormatUploadManifest, LineSize and TakeLine must agree on the line format,
// because FitUploadManifest counts bytes through LineSize without building the text.
constexpr std::string_view kHeader = "galvista-upload 1";
constexpr std::string_view kEnd = "end ";
// A line longer than this holds no path a file system gives.
constexpr std::size_t kMaxLineBytes = 64 * 1024;

// A path is the rest of its line: line breaks and "%" are escaped.
std::string EscapePath(const std::string& path) {
    std::string out;
    for (char c : path) {
        if (c == '%')
            out += "%25";
        else if (c == '\n')
            out += "%0A";
        else if (c == '\r')
            out += "%0D";
        else
            out += c;
    }
    return out;
}

std::optional<std::string> UnescapePath(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // A "%" at the very end gives an empty code, as substr accepts a start equal to the size;
        // that, a lone "%2" and a lowercase "0a" are all refused.
        const std::string_view code = text.substr(i + 1, 2);
        if (code == "25")
            out += '%';
        else if (code == "0A")
            out += '\n';
        else if (code == "0D")
            out += '\r';
        else
            return std::nullopt;
        i += 2;
    }
    return out;
}

// Takes the next blank-ended word of `line` as a number.
bool TakeNumber(std::string_view& line, long long& value) {
    const std::size_t blank = line.find(' ');
    if (blank == std::string_view::npos)
        return false;
    const auto [end, error] = std::from_chars(line.data(), line.data() + blank, value);
    line.remove_prefix(blank + 1);
    // After remove_prefix, line.data() - 1 is the blank that ended the word, so the digits must
    // reach right up to it: "12x " fails, as do an empty word, an overflow and a negative number.
    return error == std::errc() && end == line.data() - 1 && value >= 0;
}

bool IsSha256(std::string_view text) {
    return text.size() == 64 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// C0, DEL, and C1 as UTF-8 (U+0080..U+009F, which some terminals obey as well).
bool HasControlCharacter(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F)
            return true;
        if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
            static_cast<unsigned char>(text[i + 1]) <= 0x9F)
            return true;
    }
    return false;
}

// Must match the line FormatUploadManifest writes, byte for byte. Size 5, time 12, no digest and
// path "a%" give "5 12 - a%25" and a line break: 1+1+2+1+1+1+4+1 = 12.
std::size_t LineSize(const std::string& path, const CUploadedFile& file) {
    return std::to_string(file.m_nSize).size() + 1 + std::to_string(file.m_nModifiedNs).size() + 1 +
           (file.m_strSha256.empty() ? 1 : file.m_strSha256.size()) + 1 + EscapePath(path).size() +
           1;
}

} // namespace

std::size_t MaxUploadManifestEntries(std::size_t files) {
    // Tested before the arithmetic, since 2 * files + spare could wrap round to a small limit. For
    // 10 files the limit is 100020.
    if (files > (std::numeric_limits<std::size_t>::max() - kUploadManifestSpareEntries) / 2)
        return std::numeric_limits<std::size_t>::max();
    return 2 * files + kUploadManifestSpareEntries;
}

bool IsUploadRecordPath(std::string_view path) {
    if (path.empty() || HasControlCharacter(path))
        return false;
    // Running while from equals the size catches a trailing slash: for "a/" the second round
    // starts at 2 and finds an empty name. A leading or doubled slash gives an empty name too.
    for (std::size_t from = 0; from <= path.size();) {
        const std::size_t slash = std::min(path.find('/', from), path.size());
        const std::string_view name = path.substr(from, slash - from);
        if (name.empty() || name == "." || name == "..")
            return false;
        from = slash + 1;
    }
    return true;
}

std::string FormatUploadManifest(const CUploadManifest& manifest) {
    std::string text(kHeader);
    text += '\n';
    for (const auto& [path, file] : manifest)
        text += std::to_string(file.m_nSize) + ' ' + std::to_string(file.m_nModifiedNs) + ' ' +
                (file.m_strSha256.empty() ? "-" : file.m_strSha256) + ' ' + EscapePath(path) + '\n';
    return text + std::string(kEnd) + std::to_string(manifest.size()) + '\n';
}

std::size_t FormattedUploadManifestSize(const CUploadManifest& manifest) {
    std::size_t size =
        kHeader.size() + 1 + kEnd.size() + std::to_string(manifest.size()).size() + 1;
    for (const auto& [path, file] : manifest)
        size += LineSize(path, file);
    return size;
}

void CUploadManifestReader::Feed(std::string_view piece) {
    while (!m_bBroken && !piece.empty()) {
        const std::size_t newline = piece.find('\n');
        if (newline == std::string_view::npos) {
            m_strPartial.append(piece);
            // Bounds the memory spent on input without line breaks: the buffer exceeds the limit
            // by at most one piece, then m_bBroken makes Feed ignore the rest.
            m_bBroken = m_strPartial.size() > kMaxLineBytes;
            return;
        }
        if (m_strPartial.empty()) {
            TakeLine(piece.substr(0, newline));
        } else {
            m_strPartial.append(piece.substr(0, newline));
            // The line passed is a view into m_strPartial, so the buffer may be cleared only after
            // TakeLine returns.
            TakeLine(m_strPartial);
            m_strPartial.clear();
        }
        piece.remove_prefix(newline + 1);
    }
}

void CUploadManifestReader::TakeLine(std::string_view line) {
    if (m_bEnded) { // nothing may follow the end line
        m_bBroken = true;
        return;
    }
    if (!m_bHeader) {
        m_bHeader = line == kHeader;
        m_bBroken = !m_bHeader;
        return;
    }
    // Cannot be mistaken for an entry, as those begin with a number.
    if (line.starts_with(kEnd)) {
        long long count = -1;
        line.remove_prefix(kEnd.size());
        const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), count);
        m_bEnded = true;
        // The count has to fill the rest of the line and equal the entries kept. Once there were
        // too many, the map has been emptied and there is nothing to compare it with.
        m_bBroken = error != std::errc() || end != line.data() + line.size() ||
                    (!m_bTooMany && count != static_cast<long long>(m_manifest.size()));
        return;
    }
    if (m_bTooMany)
        return; // read on to the end without keeping more
    CUploadedFile file;
    if (!TakeNumber(line, file.m_nSize) || !TakeNumber(line, file.m_nModifiedNs)) {
        m_bBroken = true;
        return;
    }
    const std::size_t blank = line.find(' ');
    const std::string_view sha = line.substr(0, blank);
    if (blank == std::string_view::npos || (sha != "-" && !IsSha256(sha))) {
        m_bBroken = true;
        return;
    }
    file.m_strSha256 = sha == "-" ? std::string() : std::string(sha);
    const std::optional<std::string> path = UnescapePath(line.substr(blank + 1));
    // A path listed twice makes emplace fail and breaks the whole record, so no entry silently
    // replaces another.
    if (!path || !IsUploadRecordPath(*path) || !m_manifest.emplace(*path, file).second) {
        m_bBroken = true;
        return;
    }
    // Checked after the insertion, so exactly m_nMaxEntries entries still pass; the next one
    // empties the map.
    if (m_manifest.size() > m_nMaxEntries) {
        m_bTooMany = true;
        m_manifest.clear();
    }
}

std::optional<CUploadManifest> CUploadManifestReader::Finish() {
    // An end line without its line break is still in m_strPartial and was never taken, so a text
    // cut just before its last byte is refused as well.
    if (m_bBroken || m_bTooMany || !m_bEnded || !m_strPartial.empty())
        return std::nullopt;
    return std::move(m_manifest);
}

std::optional<CUploadManifest> ParseUploadManifest(std::string_view text) {
    CUploadManifestReader reader(std::numeric_limits<std::size_t>::max());
    reader.Feed(text);
    return reader.Finish();
}

bool FitUploadManifest(CUploadManifest& manifest, std::size_t maxEntries,
                       const std::function<bool(const std::string&)>& inFolder) {
    // These go first and whatever the limits, because TakeLine refuses the entire record over a
    // single such path.
    std::erase_if(manifest, [](const auto& entry) { return !IsUploadRecordPath(entry.first); });
    std::size_t size = FormattedUploadManifestSize(manifest);
    for (auto entry = manifest.begin(); entry != manifest.end();) {
        // Tested before each removal, so entries go in path order and no more than needed. The
        // size is reduced line by line; the digits of the end line's count are not recounted, so
        // it can only err on the high side.
        if (manifest.size() <= maxEntries && size <= kMaxUploadManifestBytes)
            return true;
        if (inFolder(entry->first)) {
            ++entry;
            continue;
        }
        size -= LineSize(entry->first, entry->second);
        entry = manifest.erase(entry);
    }
    // Needed again because the last entry may be the one whose removal made the record fit.
    return manifest.size() <= maxEntries && size <= kMaxUploadManifestBytes;
}
