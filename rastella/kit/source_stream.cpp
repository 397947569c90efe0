// SPDX-License-Identifier: GPL-3.0-or-later
#include "rastella/kit/source_stream.h"

#include "platform/files/fs_files.h"
#include "rastella/kit/simple/byte_reader.h"

#include <unistd.h>

#include <cstring>

std::FILE* OpenSourceStream(const std::string& path) {
    const int fd = OpenRegularFile(path);
    if (fd < 0)
        return nullptr;
    std::FILE* file = ::fdopen(fd, "rb");
    if (!file)
        ::close(fd);
    return file;
}

bool SourceStartsWith(const std::string& path, const unsigned char* bytes, std::size_t count) {
    const auto head = ReadFileChunk(path, 0, count);
    return head && head->arrBytes.size() == count &&
           std::memcmp(head->arrBytes.data(), bytes, count) == 0;
}
