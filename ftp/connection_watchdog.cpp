// SPDX-License-Identifier: GPL-3.0-or-later
#include "ftp/connection_watchdog.h"

#include <chrono>
#include <curl/curl.h>
#include <fcntl.h>
#include <optional>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// How often the watching thread looks at the connection and the stop request.
constexpr auto kLookEvery = std::chrono::milliseconds(50);

curl_socket_t OnOpen(void* user, curlsocktype, curl_sockaddr* address) {
    const int fd = static_cast<CConnectionWatchdog*>(user)->OpenSocket(
        address->family, address->socktype, address->protocol);
    return fd < 0 ? CURL_SOCKET_BAD : fd;
}

int OnClose(void* user, curl_socket_t socket) {
    return static_cast<CConnectionWatchdog*>(user)->CloseSocket(socket);
}

} // namespace

// The handle keeps a bare pointer to this object, which must therefore stay at its address until
// curl_easy_cleanup: that call may still close a socket through OnClose.
void CConnectionWatchdog::Attach(void* curl) {
    curl_easy_setopt(curl, CURLOPT_OPENSOCKETFUNCTION, OnOpen);
    curl_easy_setopt(curl, CURLOPT_OPENSOCKETDATA, this);
    curl_easy_setopt(curl, CURLOPT_CLOSESOCKETFUNCTION, OnClose);
    curl_easy_setopt(curl, CURLOPT_CLOSESOCKETDATA, this);
}

int CConnectionWatchdog::OpenSocket(int family, int type, int protocol) {
    const int fd = ::socket(family, type | SOCK_CLOEXEC, protocol);
    std::lock_guard lock(m_mutex);
    // Just the latest socket is remembered; a failed open stores -1, which Connected and Cut take
    // as no socket.
    m_nSocket = fd;
    return fd;
}

int CConnectionWatchdog::CloseSocket(int socket) {
    std::lock_guard lock(m_mutex);
    // Closing an older socket must not make the watchdog forget a newer one opened since.
    if (socket == m_nSocket)
        m_nSocket = -1;
    return ::close(socket);
}

bool CConnectionWatchdog::Connected() {
    std::lock_guard lock(m_mutex);
    sockaddr_storage peer{};
    socklen_t length = sizeof peer;
    // getpeername fails until the connection is established, so a socket still connecting does not
    // count.
    return m_nSocket >= 0 &&
           ::getpeername(m_nSocket, reinterpret_cast<sockaddr*>(&peer), &length) == 0;
}

// Shutting the socket down wakes a wait on it, but a read still gets what the server keeps
// sending; an unconnected socket put in its place makes every read fail. libcurl closes
// that one in the end, the connection goes with the replaced one.
void CConnectionWatchdog::Cut() {
    std::lock_guard lock(m_mutex);
    if (m_nSocket < 0)
        return;
    ::shutdown(m_nSocket, SHUT_RDWR);
    sockaddr_storage own{};
    socklen_t length = sizeof own;
    const int family = ::getsockname(m_nSocket, reinterpret_cast<sockaddr*>(&own), &length) == 0
                           ? own.ss_family
                           : AF_INET;
    const int dead = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // dup3 puts the new socket under the old number, which libcurl goes on using; if no socket
    // could be made, the shutdown alone has to do.
    if (dead >= 0) {
        ::dup3(dead, m_nSocket, O_CLOEXEC);
        ::close(dead);
    }
}

ECut CConnectionWatchdog::Guard(long limitS, const std::function<bool()>& cancelled,
                                const std::function<void()>& work) {
    {
        std::lock_guard lock(m_mutex);
        m_bDone = false;
    }
    ECut cut = ECut::kNone;
    std::thread watcher([&] {
        using Clock = std::chrono::steady_clock;
        // The limit runs from the first look that finds a connection, so name lookup and
        // connecting do not count towards it, and a cut may come a little over `limitS`.
        std::optional<Clock::time_point> connectedAt;
        std::unique_lock lock(m_mutex);
        while (!m_done.wait_for(lock, kLookEvery, [this] { return m_bDone; })) {
            // Connected and Cut lock the same mutex, which is not recursive, and `cancelled`
            // should not hold up the socket callbacks.
            lock.unlock();
            if (!connectedAt && Connected())
                connectedAt = Clock::now();
            if (cancelled())
                cut = ECut::kCancelled;
            else if (connectedAt && Clock::now() - *connectedAt >= std::chrono::seconds(limitS))
                cut = ECut::kTimedOut;
            if (cut != ECut::kNone)
                Cut();
            lock.lock();
            if (cut != ECut::kNone)
                return;
        }
    });
    work();
    {
        // Set under the lock, so that the change cannot fall between the watcher's test of m_bDone
        // and its wait.
        std::lock_guard lock(m_mutex);
        m_bDone = true;
    }
    m_done.notify_one();
    watcher.join();
    // Read after the join, so the watcher no longer writes it. It can name a cut even when `work`
    // had just succeeded; CFtpSession::Connect then counts the connection as lost.
    return cut;
}
