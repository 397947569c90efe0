// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/child_program.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// The descriptor the child's stream `own` goes to, opened before the fork; the parent's end of
// a pipe in `parentEnd`.
int OpenTarget(EChildStream stream, int own, const CScratchFolder* capture, const char* name,
               int& parentEnd) {
    switch (stream) {
    case EChildStream::Capture:
        return ::open(capture->Path(name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    case EChildStream::Pipe: {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0)
            return -1;
        parentEnd = ends[0];
        return ends[1];
    }
    case EChildStream::Inherit:
        return ::fcntl(own, F_DUPFD_CLOEXEC, 3);
    case EChildStream::Discard:
        break;
    }
    return ::open("/dev/null", O_WRONLY | O_CLOEXEC);
}

std::string ReadToEnd(int fd) {
    std::string text;
    char buffer[65536];
    for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) != 0;) {
        if (got < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
    return text;
}

} // namespace

CChildProgram::CChildProgram(const std::vector<std::string>& argv, const CChildOptions& options) {
    if (argv.empty())
        return;
    if (options.eOut == EChildStream::Capture || options.eErr == EChildStream::Capture)
        m_pCapture = std::make_unique<CScratchFolder>();
    const int out = OpenTarget(options.eOut, STDOUT_FILENO, m_pCapture.get(), "stdout", m_nOutPipe);
    const int err = OpenTarget(options.eErr, STDERR_FILENO, m_pCapture.get(), "stderr", m_nErrPipe);
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    if (out >= 0 && err >= 0)
        m_pid = ::fork();
    if (m_pid == 0) {
        ::dup2(out, STDOUT_FILENO);
        ::dup2(err, STDERR_FILENO);
        if (options.pfnPrepare)
            options.pfnPrepare();
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    for (int fd : {out, err})
        if (fd >= 0)
            ::close(fd);
}

CChildProgram::~CChildProgram() {
    Wait();
}

void CChildProgram::Signal(int signal) const {
    if (m_pid > 0)
        ::kill(m_pid, signal);
}

bool CChildProgram::ReadErrorLine(std::string& line) {
    if (m_nErrPipe < 0)
        return false;
    for (;;) {
        const std::size_t end = m_strErrBuffer.find('\n');
        if (end != std::string::npos) {
            line = m_strErrBuffer.substr(0, end);
            m_strErrBuffer.erase(0, end + 1);
            return true;
        }
        char buffer[4096];
        const ssize_t got = ::read(m_nErrPipe, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            if (m_strErrBuffer.empty())
                return false;
            line = std::move(m_strErrBuffer);
            m_strErrBuffer.clear();
            return true;
        }
        m_strErrBuffer.append(buffer, static_cast<std::size_t>(got));
    }
}

int CChildProgram::Wait() {
    // A piped stream is read to its end first, so a child filling the pipe cannot stall.
    if (m_nOutPipe >= 0) {
        m_strOutPiped = ReadToEnd(m_nOutPipe);
        ::close(m_nOutPipe);
        m_nOutPipe = -1;
    }
    if (m_nErrPipe >= 0) {
        m_strErrPiped = m_strErrBuffer + ReadToEnd(m_nErrPipe);
        m_strErrBuffer.clear();
        ::close(m_nErrPipe);
        m_nErrPipe = -1;
    }
    if (m_pid > 0) {
        int status = 0;
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
        Reap(status);
    }
    return m_nStatus;
}

std::optional<int> CChildProgram::WaitFor(std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (m_pid > 0) {
        int status = 0;
        const pid_t ended = ::waitpid(m_pid, &status, WNOHANG);
        if (ended == m_pid)
            Reap(status);
        else if (ended < 0 && errno != EINTR)
            m_pid = -1; // not our child any more: nothing left to wait for
        else if (std::chrono::steady_clock::now() >= end)
            return std::nullopt;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return m_nStatus;
}

void CChildProgram::Reap(int status) {
    // Once reaped the id may be reused: nothing is signalled or waited for under it again.
    m_nStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    m_pid = -1;
}

std::string CChildProgram::Out() const {
    return m_pCapture && m_strOutPiped.empty() ? m_pCapture->Read("stdout") : m_strOutPiped;
}

std::string CChildProgram::Err() const {
    return m_pCapture && m_strErrPiped.empty() ? m_pCapture->Read("stderr") : m_strErrPiped;
}

CProgramResult RunChildProgram(const std::vector<std::string>& argv, const CChildOptions& options) {
    CChildProgram child(argv, options);
    CProgramResult result;
    result.nStatus = child.Wait();
    result.strOut = child.Out();
    result.strErr = child.Err();
    return result;
}

std::string FindOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');) {
        if (folder.empty() || folder[0] != '/')
            continue;
        const std::string candidate = folder + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}
