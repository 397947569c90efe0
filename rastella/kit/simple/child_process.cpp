// SPDX-License-Identifier: GPL-3.0-or-later
#include "rastella/kit/simple/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <thread>

extern char** environ;

namespace {
using Clock = std::chrono::steady_clock;

class CPipe {
  public:
    CPipe() {
        if (::pipe2(m_arrFds, O_CLOEXEC) != 0)
            m_arrFds[0] = m_arrFds[1] = -1;
    }
    ~CPipe() {
        CloseRead();
        CloseWrite();
    }
    CPipe(const CPipe&) = delete;
    CPipe& operator=(const CPipe&) = delete;

    bool Valid() const { return m_arrFds[0] >= 0; }
    int Read() const { return m_arrFds[0]; }
    int Write() const { return m_arrFds[1]; }
    void CloseRead() { Close(m_arrFds[0]); }
    void CloseWrite() { Close(m_arrFds[1]); }

  private:
    static void Close(int& fd) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
    int m_arrFds[2]{-1, -1};
};

bool IsExecutableFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

// In the child between fork and exec: only async-signal-safe calls. The child is killed when
// the thread that forked it ends; a parent that died before that was arranged is seen by the
// parent process id having changed.
[[noreturn]] void StartChild(const char* program, char* const* argv, pid_t parent, int outputFd) {
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent)
        ::_exit(127);
    const int null = ::open("/dev/null", O_RDWR);
    if (null < 0 || ::dup2(null, 0) < 0 || ::dup2(outputFd >= 0 ? outputFd : null, 1) < 0 ||
        ::dup2(null, 2) < 0)
        ::_exit(127);
    ::close_range(3, UINT_MAX, 0);
    ::execve(program, argv, environ);
    ::_exit(127);
}

void KillAndReap(pid_t child) {
    ::kill(child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
}

// Reads the child's output until it closes it or the deadline passes; false at the deadline.
bool Collect(int fd, CProgramOutput& output, Clock::time_point deadline) {
    std::uint8_t buffer[1 << 16];
    for (;;) {
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return false;
        pollfd ready{fd, POLLIN, 0};
        const int polled = ::poll(&ready, 1, static_cast<int>(std::min<long long>(left, INT_MAX)));
        if (polled < 0 && errno != EINTR)
            return false;
        if (polled <= 0)
            continue;
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (got <= 0)
            return got == 0;
        const std::size_t room = output.nKeep - std::min(output.nKeep, output.arrBytes.size());
        const std::size_t kept = std::min(room, static_cast<std::size_t>(got));
        output.arrBytes.insert(output.arrBytes.end(), buffer, buffer + kept);
    }
}

// Waits for the child until the deadline; kills it when the deadline passes.
bool WaitUntil(pid_t child, Clock::time_point deadline) {
    auto pause = std::chrono::milliseconds(1);
    for (;;) {
        int status = 0;
        const pid_t done = ::waitpid(child, &status, WNOHANG);
        if (done == child)
            return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (done < 0 && errno != EINTR)
            return false;
        if (Clock::now() >= deadline)
            break;
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(20));
    }
    KillAndReap(child);
    return false;
}
} // namespace

std::string FindProgramOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    if (path == nullptr || name.empty() || name.find('/') != std::string::npos)
        return {};
    const std::string list(path);
    std::size_t start = 0;
    while (start <= list.size()) {
        const std::size_t end = std::min(list.find(':', start), list.size());
        const std::string folder = list.substr(start, end - start);
        if (!folder.empty() && folder.front() == '/') {
            const std::string candidate = folder + "/" + name;
            if (IsExecutableFile(candidate))
                return candidate;
        }
        start = end + 1;
    }
    return {};
}

bool RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                std::chrono::milliseconds timeLimit, CProgramOutput* output) {
    if (program.empty() || arguments.empty() || !IsExecutableFile(program))
        return false;
    const auto deadline = Clock::now() + timeLimit;
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    CPipe pipe;
    if (output && !pipe.Valid())
        return false;
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0)
        StartChild(program.c_str(), argv.data(), parent, output ? pipe.Write() : -1);
    pipe.CloseWrite();
    if (output) {
        output->arrBytes.clear();
        output->arrBytes.reserve(output->nKeep); // address space only until written
        if (!Collect(pipe.Read(), *output, deadline)) {
            KillAndReap(child);
            return false;
        }
    }
    return WaitUntil(child, deadline);
}
