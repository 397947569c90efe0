// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/fs_paths.h"

#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

// Builds and splits "/"-separated paths, and asks the system what a path names. The string
// functions never touch the disk. The queries and the operations that create or remove report
// failure through an empty, zero or false result and throw no file system error. Each call looks
// at the disk anew, so an answer may be out of date by the time the caller acts on it.
std::string ProgramFolder() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec)
        return {};
    return exe.parent_path().string();
}

std::string JoinPath(std::string_view folder, std::string_view name) {
    std::string path(folder);
    if (!path.empty() && path.back() != '/')
        path += '/';
    path += name;
    return path;
}

std::string_view FileNamePart(std::string_view path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string_view FolderPart(std::string_view path) {
    std::size_t slash = path.rfind('/');
    // "/tmp" gives an empty folder just as "tmp" does, so the root cannot be told from no folder
    // at all.
    return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
}

bool PathExists(const std::string& path) {
    std::error_code ec;
    // symlink_status looks at the link itself, which is why a dangling one counts. On an error the
    // status is one that exists() takes as false, so ec needs no check.
    return !path.empty() && fs::exists(fs::symlink_status(path, ec));
}

bool IsFolder(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_directory(path, ec);
}

bool IsFile(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec);
}

namespace {

bool PlainEntryIs(const std::string& path, mode_t type) {
    struct stat st {};
    // lstat does not follow a final link, so one path matches at most one of the three types asked
    // for below.
    return ::lstat(path.c_str(), &st) == 0 && (st.st_mode & S_IFMT) == type;
}

} // namespace

bool IsPlainFolder(const std::string& path) {
    return PlainEntryIs(path, S_IFDIR);
}

bool IsPlainFile(const std::string& path) {
    return PlainEntryIs(path, S_IFREG);
}

bool IsLink(const std::string& path) {
    return PlainEntryIs(path, S_IFLNK);
}

std::uintmax_t FileLength(const std::string& path) {
    std::error_code ec;
    if (!IsFile(path))
        return 0;
    std::uintmax_t size = fs::file_size(path, ec);
    // On an error file_size returns the largest uintmax_t value, which must not pass for a length.
    return ec ? 0 : size;
}

std::string RealPath(const std::string& path) {
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

bool SameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    return fs::equivalent(a, b, ec) && !ec;
}

bool CreateFolder(const std::string& path) {
    std::error_code ec;
    // create_directory returns false without an error when the folder is already there, so both
    // parts are needed to report only a new folder.
    return fs::create_directory(path, ec) && !ec;
}

bool RemoveFile(const std::string& path) {
    return ::unlink(path.c_str()) == 0;
}

bool RemoveFolder(const std::string& path) {
    return ::rmdir(path.c_str()) == 0;
}
