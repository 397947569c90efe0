// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A HEIF file as libheif reads it. libheif reads some boxes a byte at a time (a colour
// profile, for one) and its own file reader makes each of those reads a system call; this one
// serves small reads from a block of the file kept in memory and large ones straight from the
// file, so that nothing of the file is held beyond that block.

#include "platform/files/file_descriptor.h"

#include <libheif/heif.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CHeifFileStream {
  public:
    CHeifFileStream() = default;
    CHeifFileStream(const CHeifFileStream&) = delete;
    CHeifFileStream& operator=(const CHeifFileStream&) = delete;

    // False when path names no readable regular file.
    bool Open(const std::string& path);
    // libheif keeps reading through the stream while it decodes: it must outlive the context.
    heif_error ReadInto(heif_context* context);

  private:
    static int Read(void* data, size_t size, void* self);
    static int Seek(std::int64_t position, void* self);
    static std::int64_t Position(void* self);
    static heif_reader_grow_status WaitForSize(std::int64_t size, void* self);

    bool ReadAt(std::uint64_t offset, std::uint8_t* data, std::size_t size) const;
    bool Fill(std::uint64_t offset);

    std::optional<CFileDescriptor> m_file;
    std::uint64_t m_nSize = 0;
    std::uint64_t m_nPos = 0;
    std::vector<std::uint8_t> m_arrBlock;
    std::uint64_t m_nBlockStart = 0;
};
