// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Calls from a worker thread that run on the user-interface thread: waited for, as a sent message
// is, or posted without waiting, in the order made. The hand-over is a queue under a std::mutex and
// a wake-up through an eventfd, so no memory passes through the toolkit's event queue and the
// user-interface thread can serve the calls while it waits for the worker without running its event
// loop.

#include <QObject>
#include <deque>
#include <functional>
#include <future>
#include <mutex>

class QSocketNotifier;

class CUiCallQueue : public QObject {
    Q_OBJECT

  public:
    explicit CUiCallQueue(QObject* parent = nullptr);
    ~CUiCallQueue() override;

    // From a worker: runs fn on this object's thread and returns once it has run. On that
    // thread itself: runs fn at once.
    void Call(std::function<void()> fn);
    // From any thread: runs fn on this object's thread later; never waits.
    void Post(std::function<void()> fn);
    // As Post, but an update under the same key (>= 0) still waiting, and not followed by another
    // call or post, takes the new fn instead: a busy thread shows the latest update only.
    void PostLatest(int key, std::function<void()> fn);
    // Wakes a thread waiting in WaitFor without a call.
    void Wake();
    // On this object's thread: runs the waiting calls.
    void RunPending();
    // On this object's thread: serves calls until done() holds; no other event is handled.
    void WaitFor(const std::function<bool()>& done);

  private:
    struct CCall {
        std::function<void()> m_fn;
        std::promise<void>* m_pDone; // null for a post
        int m_nKey;                  // a PostLatest update's key, else -1
    };

    void Enqueue(CCall call);

    int m_fdWake;
    QSocketNotifier* m_pNotifier;
    std::mutex m_mutex;
    std::deque<CCall> m_queue;
};
