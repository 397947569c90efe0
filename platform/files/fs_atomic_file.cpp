// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/fs_atomic_file.h"

#include "platform/files/fs_files.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <unistd.h>

namespace {

// Builds a file under a random temporary name in the target's own folder and gives it the target's
// name only at Commit. Create opens the temporary, callers fill it through its descriptor or
// CopyContentsOf, and Commit closes and renames it. Destroying the object without a successful
// Commit removes the temporary, so a caller gives up simply by letting go. Here "a.png" yields
// ".", "/a.png" yields "/" and "/x/a.png" yields "/x".
std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string RandomPart() {
    // One generator per thread, so concurrent saves need no lock; 16 hex digits and the terminator
    // fill the 17 bytes.
    thread_local std::mt19937_64 generator{std::random_device{}()};
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(generator()));
    return text;
}

// Renames without ever replacing an existing target.
bool RenameNoReplace(const char* from, const char* to) {
    if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
        return true;
    // Only these two errors mean the flag is unsupported. Any other, EEXIST included, is final and
    // stays in errno for the caller.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // File systems without that rename: a hard link also refuses an existing name.
    if (link(from, to) != 0)
        return false;
    // The file has both names at this point; dropping the temporary one completes the move.
    unlink(from);
    return true;
}

} // namespace

std::unique_ptr<CAtomicFile> CAtomicFile::Create(const std::string& target) {
    if (target.empty() || target.back() == '/')
        return nullptr;
    const std::string folder = FolderOf(target);
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::string temp =
            folder + "/" + std::string(kTempPrefix) + RandomPart() + std::string(kTempSuffix);
        // 0666 lets the process's umask decide, as for any file the user saves.
        const int fd = open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0)
            return std::unique_ptr<CAtomicFile>(new CAtomicFile(target, std::move(temp), fd));
        // Only a name collision is worth another random name; other errors would most likely just
        // repeat.
        if (errno != EEXIST)
            return nullptr;
    }
    return nullptr;
}

CAtomicFile::~CAtomicFile() {
    if (m_nFd >= 0)
        close(m_nFd);
    if (!m_bCommitted)
        unlink(m_strTempPath.c_str());
}

bool CAtomicFile::CopyContentsOf(const std::string& path) {
    const CFileDescriptor source = OpenRegularFile(path);
    if (!source.Valid())
        return false;
    bool ok = true;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = read(source.Get(), buffer, sizeof buffer);
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            ok = false;
            break;
        }
        // A write may take fewer bytes than asked, so the rest of the buffer is offered again from
        // where it stopped.
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = write(m_nFd, buffer + done, static_cast<std::size_t>(got - done));
            if (put < 0 && errno == EINTR)
                continue;
            if (put <= 0) {
                ok = false;
                break;
            }
            done += put;
        }
        if (!ok)
            break;
    }
    // The offset ends at 0, so a caller who wants to append must seek to the end first.
    return ok && lseek(m_nFd, 0, SEEK_SET) == 0;
}

bool CAtomicFile::Commit(bool replace) {
    if (m_bCommitted || m_nFd < 0)
        return false;
    const int fd = m_nFd;
    // Cleared before closing, so the destructor cannot close the same number twice, even when
    // close fails. A second Commit is then refused.
    m_nFd = -1;
    if (close(fd) != 0)
        return false;
    const bool moved = replace ? rename(m_strTempPath.c_str(), m_strTarget.c_str()) == 0
                               : RenameNoReplace(m_strTempPath.c_str(), m_strTarget.c_str());
    m_bCommitted = moved;
    return moved;
}
