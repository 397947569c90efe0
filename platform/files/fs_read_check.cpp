// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/fs_read_check.h"

#include "platform/files/file_descriptor.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <vector>

int FileReadError(const std::string& path) {
    // Not blocking on a FIFO: it is no picture, whatever it would give.
    const CFileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!file.Valid())
        return errno;
    struct stat st {};
    if (::fstat(file.Get(), &st) != 0)
        return errno;
    if (!S_ISREG(st.st_mode))
        return 0;
    std::vector<char> buffer(1 << 16);
    for (;;) {
        const ssize_t got = ::read(file.Get(), buffer.data(), buffer.size());
        if (got == 0)
            return 0;
        if (got < 0 && errno != EINTR)
            return errno;
    }
}
