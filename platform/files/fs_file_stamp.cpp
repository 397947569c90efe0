// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/fs_file_stamp.h"

#include <sys/stat.h>

namespace {

// Turns stat results, taken by path or from an open descriptor, into a size and a modification
// time; both routes end here, where anything but a regular file gives nothing.
std::optional<CFileStamp> StampOf(const struct stat& st) {
    if (!S_ISREG(st.st_mode))
        return std::nullopt;
    // Widened before multiplying: 2 s and 5 ns give 2000000005.
    return CFileStamp{static_cast<std::uint64_t>(st.st_size),
                      static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 +
                          st.st_mtim.tv_nsec};
}

} // namespace

std::optional<CFileStamp> ReadFileStamp(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return StampOf(st);
}

std::optional<CFileStamp> ReadFileStamp(const CFileDescriptor& file) {
    struct stat st {};
    if (!file.Valid() || ::fstat(file.Get(), &st) != 0)
        return std::nullopt;
    return StampOf(st);
}
