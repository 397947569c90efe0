// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Bounds-checked access to the bytes of an image file. Offsets and lengths taken from a file's
// header go through these helpers, so a damaged file can never make a reader look outside the
// bytes it holds.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Little-endian reads from a range of bytes. A read that does not fit gives 0 without touching
// memory outside the range; callers test Has() for whatever they rely on.
class CByteView {
  public:
    CByteView() = default;
    explicit CByteView(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}

    std::size_t Size() const { return m_bytes.size(); }
    const std::uint8_t* Data() const { return m_bytes.data(); }
    bool Has(std::uint64_t offset, std::uint64_t length) const {
        return offset <= m_bytes.size() && length <= m_bytes.size() - offset;
    }
    std::uint8_t U8(std::uint64_t offset) const { return Has(offset, 1) ? m_bytes[offset] : 0; }
    std::uint16_t U16(std::uint64_t offset) const;
    std::uint32_t U32(std::uint64_t offset) const;
    std::int32_t S32(std::uint64_t offset) const { return static_cast<std::int32_t>(U32(offset)); }
    // The bytes [offset, offset + length), or an empty view when they do not all fit.
    CByteView Sub(std::uint64_t offset, std::uint64_t length) const;
    // The bytes from offset to the end (empty past the end).
    CByteView From(std::uint64_t offset) const;

  private:
    std::span<const std::uint8_t> m_bytes;
};

// Sequential reading of a run-length stream; every step fails once the data is used up.
class CByteCursor {
  public:
    explicit CByteCursor(CByteView view) : m_view(view) {}

    bool Next(std::uint8_t& byte) {
        if (m_nPos >= m_view.Size())
            return false;
        byte = m_view.Data()[m_nPos++];
        return true;
    }
    // Points bytes at the next length bytes and moves past them.
    bool Take(std::size_t length, const std::uint8_t*& bytes) {
        if (!m_view.Has(m_nPos, length))
            return false;
        bytes = m_view.Data() + m_nPos;
        m_nPos += length;
        return true;
    }
    bool Skip(std::size_t length) {
        const std::uint8_t* ignored = nullptr;
        return Take(length, ignored);
    }

  private:
    CByteView m_view;
    std::size_t m_nPos = 0;
};

// Part of a file together with the file's total size.
struct CFileChunk {
    std::uint64_t nFileSize = 0;
    std::vector<std::uint8_t> arrBytes;
    CByteView View() const { return CByteView(arrBytes); }
};

// Reads up to length bytes from offset (fewer where the file ends). Null when the path is not a
// readable regular file.
std::optional<CFileChunk> ReadFileChunk(const std::string& path, std::uint64_t offset,
                                        std::uint64_t length);
