// SPDX-License-Identifier: GPL-3.0-or-later
#include "rastella/kit/simple/byte_reader.h"

#include "platform/files/file_descriptor.h"
#include "platform/files/fs_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>

// Assembles little-endian numbers and cuts sub-ranges out of a byte view, and loads part of a
// regular file into memory for such views. The view methods test the range first and fall back to
// 0 or an empty view, so only Has() tells a stored 0 from missing bytes. ReadFileChunk limits its
// buffer by the file's size, reads in a loop and trims the buffer to what arrived.
std::uint16_t CByteView::U16(std::uint64_t offset) const {
    if (!Has(offset, 2))
        return 0;
    const std::uint8_t* p = m_bytes.data() + offset;
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t CByteView::U32(std::uint64_t offset) const {
    if (!Has(offset, 4))
        return 0;
    const std::uint8_t* p = m_bytes.data() + offset;
    // Widened before shifting: as an int, p[3] << 24 could run into the sign bit.
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

CByteView CByteView::Sub(std::uint64_t offset, std::uint64_t length) const {
    if (!Has(offset, length))
        return CByteView();
    return CByteView(m_bytes.subspan(offset, length));
}

CByteView CByteView::From(std::uint64_t offset) const {
    if (offset >= m_bytes.size())
        return CByteView();
    return CByteView(m_bytes.subspan(offset));
}

std::optional<CFileChunk> ReadFileChunk(const std::string& path, std::uint64_t offset,
                                        std::uint64_t length) {
    CFileDescriptor file(OpenRegularFile(path));
    struct stat info {};
    if (file.Get() < 0 || ::fstat(file.Get(), &info) != 0)
        return std::nullopt;
    CFileChunk chunk;
    chunk.nFileSize = static_cast<std::uint64_t>(info.st_size);
    const std::uint64_t available = offset < chunk.nFileSize ? chunk.nFileSize - offset : 0;
    // For a 100-byte file, offset 90 and length 50 give 10 bytes. An offset at or past the end
    // gives an empty chunk that still carries nFileSize.
    const std::uint64_t wanted = length < available ? length : available;
    try {
        chunk.arrBytes.resize(static_cast<std::size_t>(wanted));
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    std::size_t done = 0;
    while (done < chunk.arrBytes.size()) {
        // pread may return less than asked, so each pass continues at offset + done.
        const ssize_t got =
            ::pread(file.Get(), chunk.arrBytes.data() + done, chunk.arrBytes.size() - done,
                    static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break; // end of file or a read error: the caller sees the shorter data
        done += static_cast<std::size_t>(got);
    }
    chunk.arrBytes.resize(done);
    return chunk;
}
