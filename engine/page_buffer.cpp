// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/page_buffer.h"

#include <algorithm>
#include <cstring>

namespace {

// Room left after the text for edits that make it longer, so that a fresh copy of a
// template rarely has to grow.
std::size_t InitialGap(std::size_t size) {
    // For a text of 16000 characters this gives 1000 + 4096 = 5096 spare bytes.
    return size / 16 + 4096;
}

std::size_t FindIn(std::string_view haystack, std::string_view placeholder) {
    return haystack.find(placeholder);
}

} // namespace

// The gap starts out behind the whole text, so Head holds everything and Tail is empty until the
// first edit moves the gap.
CPageBuffer::CPageBuffer(std::string_view text)
    : m_strBuffer(text.size() + InitialGap(text.size()), '\0'), m_nGapStart(text.size()),
      m_nGapLength(InitialGap(text.size())) {
    if (!text.empty())
        std::memcpy(m_strBuffer.data(), text.data(), text.size());
}

std::string_view CPageBuffer::Tail() const {
    std::size_t tail = m_nGapStart + m_nGapLength;
    return {m_strBuffer.data() + tail, m_strBuffer.size() - tail};
}

std::string CPageBuffer::Str() const {
    std::string text(Head());
    text += Tail();
    return text;
}

std::string CPageBuffer::Substr(std::size_t start, std::size_t end) const {
    // Clamping end before start makes a reversed or out-of-range request yield an empty string,
    // and keeps the subtraction below from wrapping.
    end = std::min(end, Length());
    start = std::min(start, end);
    std::string text;
    text.reserve(end - start);
    if (start < m_nGapStart)
        text.append(m_strBuffer.data() + start, std::min(end, m_nGapStart) - start);
    if (end > m_nGapStart) {
        std::size_t from = std::max(start, m_nGapStart);
        // A text position at or beyond the gap is stored m_nGapLength bytes further on in the
        // buffer.
        text.append(m_strBuffer.data() + from + m_nGapLength, end - from);
    }
    return text;
}

std::size_t CPageBuffer::FindWithin(std::string_view placeholder, std::size_t from,
                                    std::size_t limit) const {
    const std::size_t m = placeholder.size();
    limit = std::min(limit, Length());
    // The test from > limit must precede the unsigned subtraction, which would otherwise wrap to a
    // huge length.
    if (m == 0 || from > limit || limit - from < m)
        return npos;
    const std::size_t gap = m_nGapStart;
    // Occurrences wholly before the gap come first...
    if (from < gap) {
        std::size_t end = std::min(gap, limit);
        if (end - from >= m) {
            std::size_t hit = FindIn({m_strBuffer.data() + from, end - from}, placeholder);
            if (hit != npos)
                return from + hit;
        }
    }
    // ...then those that straddle it...
    if (m > 1 && gap > from && gap < limit) {
        // Joins at most m - 1 characters from each side, too few for a match on one side alone, so
        // a hit here must cross the gap. With m = 5 and the gap at 100, positions 96 to 103 are
        // joined.
        std::size_t lo = std::max(from, gap >= m - 1 ? gap - (m - 1) : 0);
        std::size_t hi = std::min(limit, gap + (m - 1));
        if (hi - lo >= m) {
            std::string joined(m_strBuffer.data() + lo, gap - lo);
            joined.append(m_strBuffer.data() + gap + m_nGapLength, hi - gap);
            std::size_t hit = FindIn(joined, placeholder);
            if (hit != npos)
                return lo + hit;
        }
    }
    // ...then those wholly after it.
    std::size_t lo = std::max(from, gap);
    if (limit > lo && limit - lo >= m) {
        std::size_t hit = FindIn({m_strBuffer.data() + lo + m_nGapLength, limit - lo}, placeholder);
        if (hit != npos)
            return lo + hit;
    }
    return npos;
}

// The reference points into a vector that a later call for a new placeholder may reallocate, so
// use it before calling again. A new entry starts unknown with lower bound 0, which makes its
// first search cover the whole text.
CPageBuffer::CPlaceholderState& CPageBuffer::StateOf(std::string_view placeholder) const {
    for (CPlaceholderState& state : m_arrPlaceholders)
        if (state.m_strPlaceholder == placeholder)
            return state;
    m_arrPlaceholders.push_back({std::string(placeholder), false, 0});
    return m_arrPlaceholders.back();
}

std::size_t CPageBuffer::Find(std::string_view placeholder, std::size_t start) const {
    if (placeholder.empty())
        return start <= Length() ? start : npos;
    CPlaceholderState& state = StateOf(placeholder);
    if (!state.m_bKnown) {
        state.m_nPos = FindWithin(placeholder, state.m_nPos, Length());
        state.m_bKnown = true;
    }
    // A first occurrence at or after start is also the first from start, and npos holds for every
    // start. Otherwise the search below leaves the state alone, because its hit is not the first
    // in the text.
    if (state.m_nPos == npos || state.m_nPos >= start)
        return state.m_nPos;
    return FindWithin(placeholder, start, Length());
}

void CPageBuffer::Prime(std::initializer_list<std::string_view> placeholders) const {
    for (std::string_view placeholder : placeholders)
        Find(placeholder);
}

// Widens the gap over the replaced characters, then copies the new text into the gap's front. The
// text must not view this buffer, whose bytes move before the copy. States are updated last
// because their searches read the edited text.
void CPageBuffer::Replace(std::size_t start, std::size_t end, std::string_view text) {
    end = std::min(end, Length());
    start = std::min(start, end);
    MoveGap(start);
    m_nGapLength += end - start;
    if (text.size() > m_nGapLength)
        Grow(text.size());
    if (!text.empty()) // an empty view may carry a null pointer
        std::memcpy(m_strBuffer.data() + m_nGapStart, text.data(), text.size());
    m_nGapStart += text.size();
    m_nGapLength -= text.size();
    UpdateStates(start, end, text.size());
}

void CPageBuffer::UpdateStates(std::size_t start, std::size_t end, std::size_t inserted) {
    for (CPlaceholderState& state : m_arrPlaceholders) {
        // m is at least 1, since Find returns before creating a state for an empty placeholder.
        const std::size_t m = state.m_strPlaceholder.size();
        // Characters before `touched` kept their places and cannot begin a new occurrence.
        const std::size_t touched = start >= m - 1 ? start - (m - 1) : 0;
        if (!state.m_bKnown) {
            state.m_nPos = std::min(state.m_nPos, touched);
            continue;
        }
        // npos is tested first because adding m to it would wrap round to a small number.
        if (state.m_nPos != npos && state.m_nPos + m <= start)
            continue; // the first occurrence lies wholly before the edit
        // The search limit lets a match begin on the last inserted character and run m - 1
        // characters past it. Without a hit, the known position shifts by the change in length:
        // replacing [100, 110) with 4 characters moves 200 to 194.
        if (state.m_nPos == npos || state.m_nPos >= end) {
            // Only the edited stretch can hold an earlier occurrence; the known one moved.
            std::size_t hit = FindWithin(state.m_strPlaceholder, touched, start + inserted + m - 1);
            if (hit != npos)
                state.m_nPos = hit;
            else if (state.m_nPos != npos)
                state.m_nPos = state.m_nPos - (end - start) + inserted;
            continue;
        }
        // The edit cut into the first occurrence: look again from `touched` when needed.
        state.m_bKnown = false;
        // Still a valid lower bound: the old first occurrence reached past start, so it began at
        // touched or later. Leaving the search to the next Find saves work if more edits come
        // first.
        state.m_nPos = touched;
    }
}

// Only the characters between the old and new gap positions move, to the gap's other side. memmove
// is required, as source and target overlap when that stretch is longer than the gap.
void CPageBuffer::MoveGap(std::size_t pos) {
    char* data = m_strBuffer.data();
    if (pos < m_nGapStart)
        std::memmove(data + pos + m_nGapLength, data + pos, m_nGapStart - pos);
    else if (pos > m_nGapStart)
        std::memmove(data + m_nGapStart, data + m_nGapStart + m_nGapLength, pos - m_nGapStart);
    m_nGapStart = pos;
}

// Replace has already added the removed characters to the gap, so they are not carried over.
void CPageBuffer::Grow(std::size_t needed) {
    std::size_t tailLength = m_strBuffer.size() - m_nGapStart - m_nGapLength;
    std::size_t length = m_nGapStart + tailLength;
    // Doubling keeps repeated growth cheap, and the second term covers one large insertion. With a
    // buffer of 8346, a length of 4000 and 6000 needed, the choice is between 16692 and 14346, so
    // 16692 wins.
    std::size_t capacity = std::max(m_strBuffer.size() * 2, length + needed + InitialGap(length));
    std::string grown(capacity, '\0');
    std::memcpy(grown.data(), m_strBuffer.data(), m_nGapStart);
    std::memcpy(grown.data() + capacity - tailLength,
                m_strBuffer.data() + m_nGapStart + m_nGapLength, tailLength);
    m_strBuffer = std::move(grown);
    // The tail now ends the larger buffer and all new room joins the gap, which therefore holds at
    // least the needed characters.
    m_nGapLength = capacity - m_nGapStart - tailLength;
}
