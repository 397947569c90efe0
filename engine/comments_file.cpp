// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/comments_file.h"

#include "platform/fs_files.h"

#include <string_view>

namespace {

constexpr char kEncodedCr = 16;
constexpr char kEncodedLf = 17;

std::string EncodeLine(std::string_view text, bool quotes) {
    std::string line;
    line.reserve(text.size());
    for (char c : text) {
        if (c == '\r')
            line += kEncodedCr;
        else if (c == '\n')
            line += kEncodedLf;
        else if (c == '"' && quotes)
            line += "&quot;";
        else
            line += c;
    }
    return line;
}

std::string DecodeLine(std::string_view line) {
    std::string text(line);
    for (char& c : text) {
        if (c == kEncodedCr)
            c = '\r';
        else if (c == kEncodedLf)
            c = '\n';
    }
    return text;
}

// Reads the next line of any length without its line end; a line ends at CR LF, a lone LF
// or a lone CR, whichever writer made the file. False at the end of the text.
bool NextLine(std::string_view text, std::size_t& pos, std::string_view& line) {
    if (pos >= text.size())
        return false;
    std::size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos)
        end = text.size();
    line = text.substr(pos, end - pos);
    pos = end;
    if (pos < text.size() && text[pos] == '\r')
        ++pos;
    if (pos < text.size() && text[pos] == '\n')
        ++pos;
    return true;
}

} // namespace

bool LoadComments(const std::string& path, CCaptionMap& descriptions, CCaptionMap& tooltips) {
    std::string text;
    if (!ReadWholeFile(path, text))
        return false;
    std::size_t pos = 0;
    std::string_view key, caption, tooltip;
    while (NextLine(text, pos, key)) {
        // A record cut short at the end of the file reads its missing lines as empty.
        if (!NextLine(text, pos, caption))
            caption = {};
        if (!NextLine(text, pos, tooltip))
            tooltip = {};
        std::string decodedKey = DecodeLine(key);
        descriptions[decodedKey] = DecodeLine(caption);
        tooltips[decodedKey] = DecodeLine(tooltip);
    }
    return true;
}

bool SaveComments(const std::string& path, const CCaptionMap& descriptions,
                  const CCaptionMap& tooltips) {
    std::string text;
    auto writeRecord = [&](const std::string& key) {
        auto description = descriptions.find(key);
        auto tooltip = tooltips.find(key);
        // A key is a file path, and a Linux file name may hold a line break: it is encoded
        // like the texts so that every record stays three lines.
        text += EncodeLine(key, false) + "\r\n";
        text +=
            EncodeLine(description == descriptions.end() ? "" : description->second, true) + "\r\n";
        text += EncodeLine(tooltip == tooltips.end() ? "" : tooltip->second, false) + "\r\n";
    };
    for (const auto& [key, value] : descriptions)
        writeRecord(key);
    for (const auto& [key, value] : tooltips)
        if (!descriptions.contains(key))
            writeRecord(key);
    return WriteWholeFile(path, {text});
}
