// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The text of one page while its placeholders are filled.
//
// Pages are filled by many "replace the first occurrence" steps, each searching from the
// start of the text. Done naively on one string, every step costs the whole page twice (the
// search, then moving the rest of the text), which makes long templates and long lists
// quadratic. This class gives the same results in linear time:
// - the text lives in a gap buffer, so an edit only moves the text between it and the
//   previous edit;
// - every placeholder searched for keeps its first occurrence (or a position before which it cannot
//   occur). An edit only re-examines the few characters around it; a search from the start
//   resumes where the placeholder can first occur. Texts inserted by an edit are searched like any
//   other text, so a placeholder that arrives inside an inserted text is found as before.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class CPageBuffer {
  public:
    static constexpr std::size_t npos = std::string_view::npos;

    CPageBuffer() = default;
    explicit CPageBuffer(std::string_view text);

    std::size_t Length() const { return m_strBuffer.size() - m_nGapLength; }

    // The first occurrence of `placeholder` starting at or after `start`, or npos.
    std::size_t Find(std::string_view placeholder, std::size_t start = 0) const;

    // Replaces the characters [start, end) by `text` (positions clamped to the text).
    void Replace(std::size_t start, std::size_t end, std::string_view text);

    // Looks up the placeholders once, so that copies of this text start out knowing them.
    void Prime(std::initializer_list<std::string_view> placeholders) const;

    // The text in two pieces, to be written one after the other.
    std::string_view Head() const { return {m_strBuffer.data(), m_nGapStart}; }
    std::string_view Tail() const;
    std::string Str() const;
    std::string Substr(std::size_t start, std::size_t end) const;

  private:
    struct CPlaceholderState {
        std::string m_strPlaceholder;
        bool m_bKnown = false; // m_nPos is the first occurrence (or npos); else a lower bound
        std::size_t m_nPos = 0;
    };

    std::size_t FindWithin(std::string_view placeholder, std::size_t from, std::size_t limit) const;
    CPlaceholderState& StateOf(std::string_view placeholder) const;
    void UpdateStates(std::size_t start, std::size_t end, std::size_t inserted);
    void MoveGap(std::size_t pos);
    void Grow(std::size_t needed);

    std::string m_strBuffer; // Head, then a gap of unused bytes, then Tail
    std::size_t m_nGapStart = 0;
    std::size_t m_nGapLength = 0;
    mutable std::vector<CPlaceholderState> m_arrPlaceholders;
};
