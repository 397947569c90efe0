// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/desktop/ui_call_queue.h"

#include <QSocketNotifier>
#include <QThread>
#include <cstdint>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

// Hands functions from other threads to the thread this object lives on. Each one is put in
// m_queue under the mutex and the eventfd is then raised; the notifier sees that in the event loop
// and WaitFor sees it through poll, and both end in RunPending, which runs the queue from the
// front.
CUiCallQueue::CUiCallQueue(QObject* parent)
    : QObject(parent), m_fdWake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
      m_pNotifier(new QSocketNotifier(m_fdWake, QSocketNotifier::Read, this)) {
    connect(m_pNotifier, &QSocketNotifier::activated, this, &CUiCallQueue::RunPending);
}

CUiCallQueue::~CUiCallQueue() {
    ::close(m_fdWake);
}

void CUiCallQueue::Wake() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(m_fdWake, &one, sizeof one);
}

void CUiCallQueue::Call(std::function<void()> fn) {
    // Waiting here on the object's own thread would block the one thread that can run the call.
    if (QThread::currentThread() == thread()) {
        fn();
        return;
    }
    std::promise<void> done;
    std::future<void> ran = done.get_future();
    Enqueue(CCall{std::move(fn), &done, -1});
    ran.wait();
}

void CUiCallQueue::Post(std::function<void()> fn) {
    Enqueue(CCall{std::move(fn), nullptr, -1});
}

void CUiCallQueue::PostLatest(int key, std::function<void()> fn) {
    {
        const std::lock_guard lock(m_mutex);
        // Searches from the newest entry and stops at the first call or post, so an update never
        // overtakes one. With keys 1, 2 queued, a new 1 replaces the first in place; with 1, post,
        // 2 it is appended.
        for (auto it = m_queue.rbegin(); it != m_queue.rend() && it->m_nKey >= 0; ++it)
            if (it->m_nKey == key) {
                it->m_fn = std::move(fn);
                return; // already counted by the wake-up that queued it
            }
    }
    Enqueue(CCall{std::move(fn), nullptr, key});
}

void CUiCallQueue::Enqueue(CCall call) {
    {
        const std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(call));
    }
    Wake();
}

void CUiCallQueue::RunPending() {
    std::uint64_t count = 0;
    // Clears the wake-up before the queue is emptied: a call queued later raises it again, so none
    // is left without a wake-up.
    [[maybe_unused]] const ssize_t read = ::read(m_fdWake, &count, sizeof count);
    for (;;) {
        CCall call;
        {
            const std::lock_guard lock(m_mutex);
            if (m_queue.empty())
                return;
            call = std::move(m_queue.front());
            m_queue.pop_front();
        }
        // Runs with the mutex released, so the function may itself queue calls or run the pending
        // ones.
        call.m_fn();
        if (call.m_pDone)
            call.m_pDone->set_value();
    }
}

void CUiCallQueue::WaitFor(const std::function<bool()>& done) {
    RunPending();
    while (!done()) {
        // A Wake between the done() test and poll leaves the eventfd readable, so poll returns at
        // once; the 100 ms limit has done() tested again even without a wake-up.
        pollfd wake{m_fdWake, POLLIN, 0};
        ::poll(&wake, 1, 100);
        RunPending();
    }
}
