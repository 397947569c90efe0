// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/console_publisher.h"

#include "platform/files/printable_name.h"

#include <algorithm>
#include <cstdio>

namespace {

// Cuts a UTF-8 text to at most `bytes` bytes without splitting a character.
std::string FitText(const std::string& text, std::size_t bytes) {
    if (text.size() <= bytes)
        return text;
    std::size_t cut = bytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return text.substr(0, cut);
}

} // namespace

void CConsolePublisher::ReportProgress(int position, int range, const std::string& status) {
    // A status may name a file or an album; only the bar's own escapes reach the terminal.
    const std::string text = PrintableName(status);
    if (range > 0)
        m_nRange = range;
    int percent = std::clamp(m_nRange > 0 ? position * 100 / m_nRange : 0, 0, 100);
    char head[8];
    std::snprintf(head, sizeof head, "%3d%%", percent);
    if (m_nWidth <= 0) {
        // A report that only moves the bar adds no line.
        if (text != m_strLastText)
            m_out << '[' << head << "] " << text << '\n' << std::flush;
        m_strLastText = text;
        return;
    }
    constexpr int kBar = 20;
    int filled = percent * kBar / 100;
    std::string line =
        "[" + std::string(filled, '#') + std::string(kBar - filled, '.') + "] " + head + " " + text;
    // Clear the line and redraw; the last report leaves the line standing.
    m_out << "\r\033[K" << FitText(line, static_cast<std::size_t>(std::max(m_nWidth - 1, 1)));
    m_bBarOpen = percent < 100;
    if (!m_bBarOpen)
        m_out << '\n';
    m_out << std::flush;
}

void CConsolePublisher::EndProgressLine() {
    if (m_bBarOpen)
        m_out << '\n' << std::flush;
    m_bBarOpen = false;
}
