// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/comments_file.h"

#include "platform/files/fs_files.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string_view>

#include <sys/stat.h>
#include <unistd.h>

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

// The lines of a file, read a block at a time, so that a large file costs what its records
// hold rather than a copy of its text as well. A line ends at CR LF, a lone LF or a lone CR,
// whichever writer made the file.
class CLineReader {
  public:
    explicit CLineReader(std::FILE* file) : m_pFile(file) {}

    // The next line of any length without its line end; false at the end of the file.
    bool Next(std::string& line) {
        for (;;) {
            const std::size_t end = m_strBuffer.find_first_of("\r\n", m_nScan);
            // A CR at the end of the block may be the first half of a CR LF.
            const bool whole = end != std::string::npos &&
                               (m_strBuffer[end] == '\n' || end + 1 < m_strBuffer.size() || m_bEnd);
            if (whole) {
                line.assign(m_strBuffer, m_nPos, end - m_nPos);
                m_nPos = end + 1;
                if (m_strBuffer[end] == '\r' && m_nPos < m_strBuffer.size() &&
                    m_strBuffer[m_nPos] == '\n')
                    ++m_nPos;
                m_nScan = m_nPos;
                return true;
            }
            if (m_bEnd) {
                if (m_nPos >= m_strBuffer.size())
                    return false;
                line.assign(m_strBuffer, m_nPos);
                m_nPos = m_nScan = m_strBuffer.size();
                return true;
            }
            m_strBuffer.erase(0, m_nPos);
            m_nScan = end == std::string::npos ? m_strBuffer.size() : end - m_nPos;
            m_nPos = 0;
            char block[1 << 16];
            const std::size_t n = std::fread(block, 1, sizeof block, m_pFile);
            if (n == 0)
                m_bEnd = true;
            m_strBuffer.append(block, n);
        }
    }

  private:
    std::FILE* m_pFile;
    std::string m_strBuffer;
    std::size_t m_nPos = 0;  // where the next line starts
    std::size_t m_nScan = 0; // where the search for its end goes on
    bool m_bEnd = false;
};

struct CFileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

} // namespace

ECommentsLoad LoadComments(const std::string& path, CCaptionMap& descriptions,
                           CCaptionMap& tooltips) {
    CFileDescriptor fd = OpenRegularFile(path);
    if (!fd.Valid())
        return ECommentsLoad::kUnreadable;
    std::unique_ptr<std::FILE, CFileCloser> file(::fdopen(fd.Get(), "rb"));
    if (!file)
        return ECommentsLoad::kUnreadable;
    // The stream closes the descriptor from here on.
    fd.Release();
    struct stat st {};
    if (::fstat(::fileno(file.get()), &st) != 0)
        return ECommentsLoad::kUnreadable;
    if (static_cast<std::uint64_t>(st.st_size) > kMaxCommentsFileBytes)
        return ECommentsLoad::kTooLarge;
    // Read into maps of their own, so that a file that fails half-way changes nothing.
    CCaptionMap newDescriptions, newTooltips;
    CLineReader lines(file.get());
    std::string key, caption, tooltip;
    while (lines.Next(key)) {
        // A record cut short at the end of the file reads its missing lines as empty.
        if (!lines.Next(caption))
            caption.clear();
        if (!lines.Next(tooltip))
            tooltip.clear();
        std::string decodedKey = DecodeLine(key);
        newDescriptions[decodedKey] = DecodeLine(caption);
        newTooltips[std::move(decodedKey)] = DecodeLine(tooltip);
    }
    if (std::ferror(file.get()))
        return ECommentsLoad::kUnreadable;
    for (auto& [k, v] : newDescriptions)
        descriptions[k] = std::move(v);
    for (auto& [k, v] : newTooltips)
        tooltips[k] = std::move(v);
    return ECommentsLoad::kLoaded;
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
