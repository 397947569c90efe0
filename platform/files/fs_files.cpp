// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/fs_files.h"

#include "platform/files/file_descriptor.h"
#include "platform/files/fs_atomic_file.h"
#include "platform/files/fs_paths.h"

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Reads, writes, copies and creates whole files on top of CAtomicFile. Reading goes through
// OpenRegularFile, which turns away folders, FIFOs and devices. Writing fills a temporary first
// and commits it last, so an early return on failure destroys the temporary and leaves the target
// as it was. Replacing and creating differ only in the flag given to Commit. Here a short write
// advances the pointer and goes on, and an interrupted one is retried.
bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// The parts written into a fresh temporary beside path; null when that fails.
std::unique_ptr<CAtomicFile> WriteTemporary(const std::string& path,
                                            std::initializer_list<std::string_view> parts) {
    std::unique_ptr<CAtomicFile> file = CAtomicFile::Create(path);
    if (!file)
        return nullptr;
    // Parts are joined in order with nothing between them; returning early destroys the temporary.
    for (std::string_view part : parts)
        if (!WriteAll(file->Fd(), part.data(), part.size()))
            return nullptr;
    return file;
}

} // namespace

CFileDescriptor OpenRegularFile(const std::string& path) {
    // O_NONBLOCK keeps the open itself from waiting for a FIFO's writer.
    CFileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat st {};
    // The type is asked of the open descriptor, not the path, so the answer holds for the very
    // file that will be read.
    if (!fd.Valid() || ::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode))
        return CFileDescriptor(-1);
    // The flag was needed only for the open; it is cleared so that later reads behave as ordinary
    // blocking ones.
    const int flags = ::fcntl(fd.Get(), F_GETFL);
    if (flags < 0 || ::fcntl(fd.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
        return CFileDescriptor(-1);
    return fd;
}

bool ReadWholeFile(const std::string& path, std::string& text) {
    // With the largest possible limit the size checks cannot fail, so false here means unreadable.
    return ReadFileWithin(path, UINT64_MAX, text) == EReadResult::kRead;
}

EReadResult ReadFileWithin(const std::string& path, std::uint64_t maxBytes, std::string& text) {
    text.clear();
    const CFileDescriptor fd = OpenRegularFile(path);
    struct stat st {};
    if (!fd.Valid() || ::fstat(fd.Get(), &st) != 0)
        return EReadResult::kUnreadable;
    // Refuses by the reported size before reserving memory for it.
    if (static_cast<std::uint64_t>(st.st_size) > maxBytes)
        return EReadResult::kTooLarge;
    text.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[1 << 16];
    for (;;) {
        ssize_t n = ::read(fd.Get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            text.clear();
            return EReadResult::kUnreadable;
        }
        if (n == 0)
            return EReadResult::kRead;
        // The file can grow after fstat, so the limit is checked again on what was really read.
        // With a limit of 10, a file of 8 bytes that grows to 12 passes the first check and is
        // refused here. The text is emptied so that no partial content is returned.
        if (text.size() + static_cast<std::size_t>(n) > maxBytes) {
            text.clear();
            return EReadResult::kTooLarge;
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
}

bool WriteWholeFile(const std::string& path, std::initializer_list<std::string_view> parts) {
    std::unique_ptr<CAtomicFile> file = WriteTemporary(path, parts);
    return file && file->Commit(true);
}

bool CopyFileReplace(const std::string& from, const std::string& to) {
    const CFileDescriptor in = OpenRegularFile(from);
    if (!in.Valid())
        return false;
    // Replacing the target would take the source away when both are one file.
    if (SameFile(from, to))
        return true;
    std::unique_ptr<CAtomicFile> out = CAtomicFile::Create(to);
    if (!out)
        return false;
    std::vector<char> buffer(1 << 18);
    for (;;) {
        ssize_t n = ::read(in.Get(), buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        // Leaving here drops the temporary, and whatever the target named before is still there.
        if (!WriteAll(out->Fd(), buffer.data(), static_cast<std::size_t>(n)))
            return false;
    }
    return out->Commit(true);
}

ECreateResult CreateNewFile(const std::string& path,
                            std::initializer_list<std::string_view> parts) {
    // Written in full before it gets its name, so the name never shows a partial file.
    std::unique_ptr<CAtomicFile> file = WriteTemporary(path, parts);
    if (!file)
        return ECreateResult::kFailed;
    if (file->Commit(false))
        return ECreateResult::kCreated;
    // Reads the errno left by the failed commit. It is evaluated before the temporary is
    // destroyed, whose unlink could overwrite it.
    return errno == EEXIST ? ECreateResult::kTaken : ECreateResult::kFailed;
}

// Relies on mkdir to test and create in one step, with no gap for another process between the two.
// Any existing name counts as taken, a plain file as well as a folder. Parent folders are not
// made, so a missing one gives kFailed.
ECreateResult CreateNewFolder(const std::string& path) {
    if (::mkdir(path.c_str(), 0777) == 0)
        return ECreateResult::kCreated;
    return errno == EEXIST ? ECreateResult::kTaken : ECreateResult::kFailed;
}
