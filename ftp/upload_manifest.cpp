// SPDX-License-Identifier: GPL-3.0-or-later
#include "ftp/upload_manifest.h"

#include <charconv>

namespace {

constexpr std::string_view kHeader = "galvista-upload 1";
constexpr std::string_view kEnd = "end ";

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
    return error == std::errc() && end == line.data() - 1 && value >= 0;
}

bool IsSha256(std::string_view text) {
    return text.size() == 64 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

} // namespace

std::string FormatUploadManifest(const CUploadManifest& manifest) {
    std::string text(kHeader);
    text += '\n';
    for (const auto& [path, file] : manifest)
        text += std::to_string(file.m_nSize) + ' ' + std::to_string(file.m_nModifiedNs) + ' ' +
                (file.m_strSha256.empty() ? "-" : file.m_strSha256) + ' ' + EscapePath(path) + '\n';
    return text + std::string(kEnd) + std::to_string(manifest.size()) + '\n';
}

std::optional<CUploadManifest> ParseUploadManifest(std::string_view text) {
    CUploadManifest manifest;
    bool first = true;
    while (!text.empty()) {
        const std::size_t newline = text.find('\n');
        if (newline == std::string_view::npos)
            return std::nullopt; // cut short
        std::string_view line = text.substr(0, newline);
        text.remove_prefix(newline + 1);
        if (first) {
            if (line != kHeader)
                return std::nullopt;
            first = false;
            continue;
        }
        if (line.starts_with(kEnd)) {
            long long count = -1;
            line.remove_prefix(kEnd.size());
            const auto [end, error] =
                std::from_chars(line.data(), line.data() + line.size(), count);
            if (error != std::errc() || end != line.data() + line.size() || !text.empty() ||
                count != static_cast<long long>(manifest.size()))
                return std::nullopt;
            return manifest;
        }
        CUploadedFile file;
        if (!TakeNumber(line, file.m_nSize) || !TakeNumber(line, file.m_nModifiedNs))
            return std::nullopt;
        const std::size_t blank = line.find(' ');
        if (blank == std::string_view::npos)
            return std::nullopt;
        const std::string_view sha = line.substr(0, blank);
        if (sha != "-" && !IsSha256(sha))
            return std::nullopt;
        file.m_strSha256 = sha == "-" ? std::string() : std::string(sha);
        const std::optional<std::string> path = UnescapePath(line.substr(blank + 1));
        if (!path || path->empty() || !manifest.emplace(*path, file).second)
            return std::nullopt;
    }
    return std::nullopt; // no end line
}
