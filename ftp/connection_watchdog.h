// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Cuts a connection from outside while libcurl is stuck inside a library call that does not
// return to it: libssh2 reads the server's greeting one byte at a time and goes on for as
// long as the server keeps sending, so neither libcurl's timeouts nor its progress callback
// get to run. The watchdog owns the connection's socket (through libcurl's open and close
// callbacks) and shuts it down, which ends any read on it at once.

#include <condition_variable>
#include <functional>
#include <mutex>

enum class ECut { kNone, kTimedOut, kCancelled };

class CConnectionWatchdog {
  public:
    // Installs the socket callbacks on the libcurl handle `curl`.
    void Attach(void* curl);
    // Runs `work`, cutting the connection once it has been established for `limitS` seconds
    // or once `cancelled` (asked from the watching thread) says true. Tells why it cut.
    ECut Guard(long limitS, const std::function<bool()>& cancelled,
               const std::function<void()>& work);

    // For libcurl's callbacks: a new socket, and the close of one.
    int OpenSocket(int family, int type, int protocol);
    int CloseSocket(int socket);

  private:
    bool Connected();
    void Cut();

    std::mutex m_mutex; // a socket is never cut while it is being closed
    int m_nSocket = -1;
    std::condition_variable m_done;
    bool m_bDone = false;
};
