// SPDX-License-Identifier: GPL-3.0-or-later
#include "rastella/kit/simple/child_process.h"

#include "platform/files/file_descriptor.h"
#include "platform/files/fs_files.h"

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
#include <filesystem>
#include <system_error>
#include <thread>

namespace {
using Clock = std::chrono::steady_clock;

// Owns both ends of a pipe. O_CLOEXEC is set at creation, so a program started by another thread
// at the same moment cannot inherit them. The ends close separately because the reader sees end of
// file only once every write end is closed.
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
        // Marking the end as closed keeps the destructor from closing a number that may by then
        // belong to another file.
        fd = -1;
    }
    int m_arrFds[2]{-1, -1};
};

// The regular file test is needed because a folder can pass the X_OK test too.
bool IsExecutableFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

// A copy of fd numbered 3 or above, so that setting up 0, 1 and 2 cannot overwrite it.
int AboveStandardFds(int fd) {
    // A negative fd comes back unchanged, so the caller can test for failure once at the end.
    return fd < 0 || fd > 2 ? fd : ::fcntl(fd, F_DUPFD, 3);
}

// In the child between fork and exec: only async-signal-safe calls. The child is killed when
// the thread that forked it ends; a parent that died before that was arranged is seen by the
// parent process id having changed.
[[noreturn]] void StartChild(const char* program, char* const* argv, char* const* envp,
                             const char* folder, pid_t parent, int inputFd, int outputFd) {
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent)
        ::_exit(127);
    // open returns the lowest free number, which is 0, 1 or 2 if the caller runs with one of those
    // closed.
    const int null = AboveStandardFds(::open("/dev/null", O_RDWR));
    inputFd = AboveStandardFds(inputFd >= 0 ? inputFd : null);
    outputFd = AboveStandardFds(outputFd >= 0 ? outputFd : null);
    // The copies dup2 makes do not carry close-on-exec, so 0, 1 and 2 stay open across execve. Any
    // failed step above shows up here as a negative number, and status 127 reaches the caller as
    // Failed.
    if (null < 0 || inputFd < 0 || outputFd < 0 || ::dup2(inputFd, 0) < 0 ||
        ::dup2(outputFd, 1) < 0 || ::dup2(null, 2) < 0)
        ::_exit(127);
    // execve resolves the program after this change of folder, while RunProgram tested it from the
    // caller's folder, so the path has to be absolute.
    if (folder != nullptr && ::chdir(folder) != 0)
        ::_exit(127);
    ::close_range(3, UINT_MAX, 0);
    ::execve(program, argv, envp);
    ::_exit(127);
}

// Call this only for a child not yet reaped, since a reaped process id can be reused. The wait
// needs no time limit because SIGKILL cannot be caught, and it keeps the child from staying behind
// as a zombie.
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
        // Rounded up, so that 0.3 ms left still waits 1 ms instead of counting as the deadline.
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return false;
        pollfd ready{fd, POLLIN, 0};
        // poll takes an int; a longer wait is cut to INT_MAX and continued by the next pass.
        const int polled = ::poll(&ready, 1, static_cast<int>(std::min<long long>(left, INT_MAX)));
        if (polled < 0 && errno != EINTR)
            return false;
        if (polled <= 0)
            continue;
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        // 0 means that all write ends are closed, the normal end of output; a read error gives
        // false as well.
        if (got <= 0)
            return got == 0;
        // With nKeep 100, 90 bytes held and 30 read, room is 10 and 20 bytes are dropped. The
        // inner min keeps the unsigned subtraction from wrapping.
        const std::size_t room = output.nKeep - std::min(output.nKeep, output.arrBytes.size());
        const std::size_t kept = std::min(room, static_cast<std::size_t>(got));
        output.arrBytes.insert(output.arrBytes.end(), buffer, buffer + kept);
    }
}

// Waits for the child until the deadline; kills it when the deadline passes.
EProgramEnd WaitUntil(pid_t child, Clock::time_point deadline) {
    auto pause = std::chrono::milliseconds(1);
    for (;;) {
        int status = 0;
        const pid_t done = ::waitpid(child, &status, WNOHANG);
        if (done == child)
            return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? EProgramEnd::Succeeded
                                                                 : EProgramEnd::Failed;
        if (done < 0 && errno != EINTR)
            return EProgramEnd::Failed;
        // Tested after waitpid, so a child that has already ended is reported by its own status
        // even when the deadline has passed.
        if (Clock::now() >= deadline)
            break;
        std::this_thread::sleep_for(pause);
        // The pauses run 1, 2, 4, 8, 16 and then 20 ms: short programs are noticed quickly and
        // long ones cost few wake-ups.
        pause = std::min(pause * 2, std::chrono::milliseconds(20));
    }
    KillAndReap(child);
    return EProgramEnd::TimedOut;
}

// The pointers borrow the strings' buffers, so the strings must outlive the result and stay
// unchanged.
std::vector<char*> NullTerminated(const std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    pointers.reserve(strings.size() + 1);
    for (const std::string& text : strings)
        pointers.push_back(const_cast<char*>(text.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}
} // namespace

std::string FindProgramOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    if (path == nullptr || name.empty() || name.find('/') != std::string::npos)
        return {};
    const std::string list(path);
    std::size_t start = 0;
    while (start <= list.size()) {
        // Without a further colon, find gives npos and min turns it into the list's end. For
        // "/usr/bin:/bin", end is 8 and then 13, and start becomes 14, which ends the loop.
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

EProgramEnd RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                       std::chrono::milliseconds timeLimit, const CProgramSetup& setup,
                       CProgramOutput* output) {
    if (program.empty() || arguments.empty() || !IsExecutableFile(program))
        return EProgramEnd::Failed;
    // One deadline covers both collecting the output and waiting for the exit.
    const auto deadline = Clock::now() + timeLimit;
    // Built before the fork, because the child may not allocate memory.
    std::vector<char*> argv = NullTerminated(arguments);
    std::vector<char*> envp = NullTerminated(setup.arrEnvironment);
    const char* folder = setup.strFolder.empty() ? nullptr : setup.strFolder.c_str();
    // Only a regular file is given as input: a FIFO would keep the child waiting.
    const CFileDescriptor input =
        setup.strInputFile.empty() ? CFileDescriptor(-1) : OpenRegularFile(setup.strInputFile);
    if (!setup.strInputFile.empty() && input.Get() < 0)
        return EProgramEnd::Failed;
    CPipe pipe;
    if (output && !pipe.Valid())
        return EProgramEnd::Failed;
    // Read before the fork, so the child can compare it with its current parent.
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child < 0)
        return EProgramEnd::Failed;
    if (child == 0)
        StartChild(program.c_str(), argv.data(), envp.data(), folder, parent, input.Get(),
                   output ? pipe.Write() : -1);
    // While the parent held its own write end, Collect would never see the end of the output.
    pipe.CloseWrite();
    if (output) {
        output->arrBytes.clear();
        output->arrBytes.reserve(output->nKeep); // address space only until written
        if (!Collect(pipe.Read(), *output, deadline)) {
            // Collect also returns false on a poll or read error; the clock tells the two cases
            // apart.
            const bool late = Clock::now() >= deadline;
            KillAndReap(child);
            return late ? EProgramEnd::TimedOut : EProgramEnd::Failed;
        }
    }
    // A program can close its output and keep running, so the end of the output does not replace
    // this wait.
    return WaitUntil(child, deadline);
}

CPrivateFolder::CPrivateFolder() {
    std::error_code error;
    std::string pattern =
        (std::filesystem::temp_directory_path(error) / "galvista-XXXXXX").string();
    // mkdtemp creates the folder with access for its owner only and writes the chosen name over
    // the X's in pattern.
    if (!error && ::mkdtemp(pattern.data()) != nullptr)
        m_strPath = pattern;
}

CPrivateFolder::~CPrivateFolder() {
    std::error_code error;
    // The error_code form reports a failed removal without throwing from the destructor. Symbolic
    // links inside are removed themselves, not what they point to.
    if (!m_strPath.empty())
        std::filesystem::remove_all(m_strPath, error);
}
