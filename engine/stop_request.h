// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A request to stop a publication run. The front end owns it and hands it to the run; any
// thread, or a signal handler, may make the request, and the run looks at it between pictures
// and between pages. Once made, a request stays made: a further run needs a new object.

#include <atomic>

class CStopRequest {
  public:
    CStopRequest() = default;
    CStopRequest(const CStopRequest&) = delete;
    CStopRequest& operator=(const CStopRequest&) = delete;

    // Lock-free, so a signal handler may call it.
    void Request() noexcept { m_bRequested.store(true); }
    bool Requested() const noexcept { return m_bRequested.load(); }

  private:
    static_assert(std::atomic<bool>::is_always_lock_free,
                  "a signal handler must be able to make the request");
    std::atomic<bool> m_bRequested{false};
};

// Thrown at a stop point once the request was made, and caught by the run, so that its steps
// and the layouts leave off wherever they are.
struct CRunStopped {};

inline void StopPoint(const CStopRequest& stop) {
    if (stop.Requested())
        throw CRunStopped{};
}
