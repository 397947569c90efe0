// SPDX-License-Identifier: GPL-3.0-or-later
#include "rastella/kit/simple/eps_header.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace {
// Finds the PostScript inside an EPS file and reads its bounding box out of the comment lines.
// FindEpsPostScript picks the byte section first; its text then goes to FindEpsBoundingBox, which
// walks it with CLineSplitter and hands each matching line to ParseBox. An AtEnd answer means the
// box was deferred, so a second search with lastOne over the end of the section is needed.
constexpr std::uint32_t kDosEpsMagic = 0xC6D3D0C5;
constexpr std::size_t kDosEpsHeaderBytes = 30;
constexpr std::string_view kBoxComment = "%%BoundingBox:";
constexpr std::string_view kEndComments = "%%EndComments";

std::string_view AsText(CByteView bytes) {
    return std::string_view(reinterpret_cast<const char*>(bytes.Data()), bytes.Size());
}

// Splits text into lines; PostScript ends lines with CR, LF or CR LF.
class CLineSplitter {
  public:
    explicit CLineSplitter(std::string_view text) : m_text(text) {}
    bool Next(std::string_view& line) {
        if (m_nPos >= m_text.size())
            return false;
        // With no line end left, find_first_of gives npos, and min turns that into the end of the
        // text, so an unterminated last line is still returned.
        const std::size_t end = std::min(m_text.find_first_of("\r\n", m_nPos), m_text.size());
        line = m_text.substr(m_nPos, end - m_nPos);
        m_nPos = end;
        // Testing CR and then LF takes CR LF as one line end; two LFs still give an empty line
        // between them.
        if (m_nPos < m_text.size() && m_text[m_nPos] == '\r')
            ++m_nPos;
        if (m_nPos < m_text.size() && m_text[m_nPos] == '\n')
            ++m_nPos;
        return true;
    }

  private:
    std::string_view m_text;
    std::size_t m_nPos = 0;
};

bool ParseNumber(std::string_view& text, double& value) {
    const std::size_t start = text.find_first_not_of(" \t");
    if (start == std::string_view::npos)
        return false;
    text.remove_prefix(start);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || !std::isfinite(value))
        return false;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return true;
}

EEpsBoxSearch ParseBox(std::string_view value, CEpsBounds& bounds) {
    if (value.find("(atend)") != std::string_view::npos)
        return EEpsBoxSearch::AtEnd;
    CEpsBounds box;
    if (!ParseNumber(value, box.fLeft) || !ParseNumber(value, box.fBottom) ||
        !ParseNumber(value, box.fRight) || !ParseNumber(value, box.fTop) || !(box.Width() > 0) ||
        !(box.Height() > 0))
        return EEpsBoxSearch::Missing;
    // Written only once all four numbers have passed, so a rejected box leaves the caller's bounds
    // as they were.
    bounds = box;
    return EEpsBoxSearch::Found;
}
} // namespace

bool StartsAsEps(CByteView text) {
    std::string_view first;
    CLineSplitter lines(AsText(text.Sub(0, std::min<std::size_t>(text.Size(), 256))));
    return lines.Next(first) && first.starts_with("%!PS-Adobe-") &&
           first.find("EPSF") != std::string_view::npos;
}

std::optional<CEpsSection> FindEpsPostScript(CByteView head, std::uint64_t fileSize) {
    if (head.Has(0, 4) && head.U32(0) == kDosEpsMagic) {
        if (!head.Has(0, kDosEpsHeaderBytes))
            return std::nullopt;
        const CEpsSection section{head.U32(4), head.U32(8)};
        // The offset is compared with fileSize first so that the subtraction cannot wrap. Offset
        // 30 with length 100 passes in a file of 130 bytes and fails in one of 129.
        if (section.nOffset < kDosEpsHeaderBytes || section.nLength == 0 ||
            section.nOffset > fileSize || section.nLength > fileSize - section.nOffset)
            return std::nullopt;
        return section;
    }
    if (!StartsAsEps(head))
        return std::nullopt;
    return CEpsSection{0, fileSize};
}

EEpsBoxSearch FindEpsBoundingBox(CByteView text, bool lastOne, CEpsBounds& bounds) {
    CLineSplitter lines(AsText(text));
    std::string_view line;
    EEpsBoxSearch result = EEpsBoxSearch::Missing;
    while (lines.Next(line)) {
        if (!lastOne && line.starts_with(kEndComments))
            break;
        if (!line.starts_with(kBoxComment))
            continue;
        // With lastOne the loop goes on and each later box replaces the result: a malformed last
        // box gives Missing even after a good one, though bounds then still holds the earlier
        // numbers.
        result = ParseBox(line.substr(kBoxComment.size()), bounds);
        if (!lastOne)
            break;
    }
    return result;
}
