// SPDX-License-Identifier: GPL-3.0-or-later
#include "rastella/kit/source_stream.h"

#include "platform/files/fs_files.h"
#include "rastella/kit/simple/byte_reader.h"

#include <unistd.h>

#include <cstring>

// Opens regular files as stdio streams and compares their first bytes with a signature. The caller
// must fclose the stream; if fdopen fails, the descriptor stays with its owner here.
std::FILE* OpenSourceStream(const std::string& path) {
    CFileDescriptor fd = OpenRegularFile(path);
    if (!fd.Valid())
        return nullptr;
    std::FILE* file = ::fdopen(fd.Get(), "rb");
    // The stream closes the descriptor from here on.
    if (file)
        fd.Release();
    return file;
}

bool SourceStartsWith(const std::string& path, const unsigned char* bytes, std::size_t count) {
    const auto head = ReadFileChunk(path, 0, count);
    // A file shorter than count does not match.
    return head && head->arrBytes.size() == count &&
           std::memcmp(head->arrBytes.data(), bytes, count) == 0;
}
