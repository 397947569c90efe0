// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One job at a time on a worker thread for a window. The job gets a stop token, hands its
// progress to the user-interface thread without waiting, and waits only where it needs an
// answer. Stopping or destroying the worker asks the job to stop and waits for it while serving
// its calls, so a job waiting for an answer cannot hold the wait up.

#include "gui/desktop/ui_call_queue.h"

#include <atomic>
#include <functional>
#include <stop_token>
#include <thread>

class CGuiWorker {
  public:
    CGuiWorker() = default;
    ~CGuiWorker();
    CGuiWorker(const CGuiWorker&) = delete;
    CGuiWorker& operator=(const CGuiWorker&) = delete;

    // On the user-interface thread: starts job on a new thread, once an earlier job has ended.
    void Start(std::function<void(std::stop_token)> job);
    // From Start until the job has ended and everything it posted has run.
    bool IsRunning() const { return m_bRunning; }

    // From the job: runs fn on the user-interface thread later; never waits.
    void Post(std::function<void()> fn) { m_calls.Post(std::move(fn)); }
    // From the job: as Post, replacing the update under key that has not been shown yet.
    void PostLatest(int key, std::function<void()> fn) { m_calls.PostLatest(key, std::move(fn)); }
    // From the job: runs fn on the user-interface thread and returns once it has run.
    void Call(std::function<void()> fn) { m_calls.Call(std::move(fn)); }

    // Asks the job to stop; returns at once.
    void RequestStop() { m_thread.request_stop(); }
    // Asks the job to stop and waits for it to end.
    void Stop();

  private:
    // Waits for the job to end, serving its calls and posts, and runs what it left.
    void Join();

    CUiCallQueue m_calls;
    std::atomic<bool> m_bEnded{true};
    bool m_bRunning = false;
    std::jthread m_thread;
};
