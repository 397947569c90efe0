// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A C stream over a duplicate of a descriptor, for the codec libraries that write to FILE*.

#include <cstdio>
#include <memory>
#include <unistd.h>

struct CStreamCloser {
    void operator()(std::FILE* stream) const { std::fclose(stream); }
};
using FilePtr = std::unique_ptr<std::FILE, CStreamCloser>;

inline FilePtr OpenWriteStream(int fd) {
    const int copy = dup(fd);
    if (copy < 0)
        return nullptr;
    std::FILE* stream = fdopen(copy, "wb");
    if (!stream)
        close(copy);
    return FilePtr(stream);
}

// Flushes and closes; false when any buffered byte could not be written.
inline bool CloseWriteStream(FilePtr stream) {
    const bool failed = std::ferror(stream.get()) != 0;
    return std::fclose(stream.release()) == 0 && !failed;
}
