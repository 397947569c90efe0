// SPDX-License-Identifier: GPL-3.0-or-later
#include "rastella/kit/heif_file_stream.h"

#include "platform/files/fs_files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {
// Box headers and the small boxes of a meta box are read from a block this large.
constexpr std::size_t kBlockBytes = 64u << 10;
} // namespace

// Has to succeed before ReadInto is called, since the reads go through m_file. The size is taken
// once, and the later bounds checks rely on it.
bool CHeifFileStream::Open(const std::string& path) {
    m_file.emplace(OpenRegularFile(path));
    struct stat info {};
    if (!m_file->Valid() || ::fstat(m_file->Get(), &info) != 0)
        return false;
    m_nSize = static_cast<std::uint64_t>(info.st_size);
    return true;
}

heif_error CHeifFileStream::ReadInto(heif_context* context) {
    // Static because libheif keeps the pointer to this table for as long as it reads; the stream
    // itself comes back to the callbacks as self.
    static const heif_reader kReader{1, Position, Read, Seek, WaitForSize};
    return heif_context_read_from_reader(context, &kReader, this, nullptr);
}

int CHeifFileStream::Read(void* data, size_t size, void* self) {
    auto& stream = *static_cast<CHeifFileStream*>(self);
    // Subtracting instead of adding avoids overflow, and testing size first keeps the subtraction
    // from wrapping. In a 100-byte file at position 90, a read of 20 fails because 90 > 80.
    if (size > stream.m_nSize || stream.m_nPos > stream.m_nSize - size)
        return 1;
    if (size == 0)
        return 0;
    auto* target = static_cast<std::uint8_t*>(data);
    // Large reads leave the block as it is, so small reads around it can still use it.
    if (size >= kBlockBytes) {
        if (!stream.ReadAt(stream.m_nPos, target, size))
            return 1;
    } else {
        const std::uint64_t end = stream.m_nBlockStart + stream.m_arrBlock.size();
        // The whole request must lie in the block. With bytes 0 to 65535 held, 10 bytes at 65530
        // refill it from 65530. An empty block never matches, so the first small read fills it.
        if ((stream.m_nPos < stream.m_nBlockStart || stream.m_nPos + size > end) &&
            !stream.Fill(stream.m_nPos))
            return 1;
        std::memcpy(target, stream.m_arrBlock.data() + (stream.m_nPos - stream.m_nBlockStart),
                    size);
    }
    stream.m_nPos += size;
    return 0;
}

int CHeifFileStream::Seek(std::int64_t position, void* self) {
    auto& stream = *static_cast<CHeifFileStream*>(self);
    // The end itself is a valid position.
    if (position < 0 || static_cast<std::uint64_t>(position) > stream.m_nSize)
        return 1;
    stream.m_nPos = static_cast<std::uint64_t>(position);
    return 0;
}

std::int64_t CHeifFileStream::Position(void* self) {
    return static_cast<std::int64_t>(static_cast<CHeifFileStream*>(self)->m_nPos);
}

heif_reader_grow_status CHeifFileStream::WaitForSize(std::int64_t size, void* self) {
    // The file is not expected to grow, so the answer comes at once.
    return size >= 0 &&
                   static_cast<std::uint64_t>(size) <= static_cast<CHeifFileStream*>(self)->m_nSize
               ? heif_reader_grow_status_size_reached
               : heif_reader_grow_status_size_beyond_eof;
}

bool CHeifFileStream::ReadAt(std::uint64_t offset, std::uint8_t* data, std::size_t size) const {
    std::size_t done = 0;
    while (done < size) {
        // pread leaves the descriptor's own offset alone; 0 means the file ended early.
        const ssize_t got =
            ::pread(m_file->Get(), data + done, size - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        done += static_cast<std::size_t>(got);
    }
    return true;
}

// The block from offset on, shorter where the file ends.
bool CHeifFileStream::Fill(std::uint64_t offset) {
    // offset must not pass m_nSize, or the difference wraps; Read has checked that.
    const std::size_t size =
        static_cast<std::size_t>(std::min<std::uint64_t>(kBlockBytes, m_nSize - offset));
    m_arrBlock.resize(size);
    m_nBlockStart = offset;
    if (ReadAt(offset, m_arrBlock.data(), size))
        return true;
    // Drops partly read bytes, so that a later read cannot be served from them.
    m_arrBlock.clear();
    return false;
}
