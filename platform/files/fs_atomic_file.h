// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writes a file so that its name only ever names a complete file: the data goes to a fresh
// temporary file in the target's folder, which is renamed onto the target when everything is
// written. A temporary that is not committed is removed. One killed before it could remove
// its temporary leaves a hidden ".galvista-<random>.tmp": no source scan takes it for a
// picture, no template listing for a page, and nothing ever opens it again.

#include <memory>
#include <string>
#include <string_view>

inline constexpr std::string_view kTempPrefix = ".galvista-";
inline constexpr std::string_view kTempSuffix = ".tmp";

class CAtomicFile {
  public:
    // A new empty temporary file beside target, or null when none can be made there.
    static std::unique_ptr<CAtomicFile> Create(const std::string& target);
    ~CAtomicFile();
    CAtomicFile(const CAtomicFile&) = delete;
    CAtomicFile& operator=(const CAtomicFile&) = delete;

    // Read-write descriptor of the temporary; it stays owned by this object.
    int Fd() const { return m_nFd; }
    const std::string& TempPath() const { return m_strTempPath; }

    // Copies the whole of an existing file into the temporary (the start of an append).
    bool CopyContentsOf(const std::string& path);
    // Moves the temporary onto the target. With replace, whatever the target names (a file, a
    // link, a FIFO) is replaced, and a link is never followed. Without replace, an existing
    // target is left alone and the commit fails.
    bool Commit(bool replace);

  private:
    CAtomicFile(std::string target, std::string temp, int fd)
        : m_strTarget(std::move(target)), m_strTempPath(std::move(temp)), m_nFd(fd) {}

    std::string m_strTarget;
    std::string m_strTempPath;
    int m_nFd = -1;
    bool m_bCommitted = false;
};
