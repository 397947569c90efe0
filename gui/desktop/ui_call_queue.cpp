// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/desktop/ui_call_queue.h"

#include <QSocketNotifier>
#include <QThread>
#include <cstdint>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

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
    if (QThread::currentThread() == thread()) {
        fn();
        return;
    }
    std::promise<void> done;
    std::future<void> ran = done.get_future();
    {
        const std::lock_guard lock(m_mutex);
        m_queue.push_back(CCall{std::move(fn), &done});
    }
    Wake();
    ran.wait();
}

void CUiCallQueue::RunPending() {
    std::uint64_t count = 0;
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
        call.m_fn();
        call.m_pDone->set_value();
    }
}

void CUiCallQueue::WaitFor(const std::function<bool()>& done) {
    RunPending();
    while (!done()) {
        pollfd wake{m_fdWake, POLLIN, 0};
        ::poll(&wake, 1, 100);
        RunPending();
    }
}
