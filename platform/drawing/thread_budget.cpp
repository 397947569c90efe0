// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/drawing/thread_budget.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// One call of RunOnIdleThreads, shared by the participants; a pooled thread that comes late
// finds no task left and only lets go of it.
struct CSharedWork {
    CSharedWork(int count, const std::function<void(int)>& task) : m_nCount(count), m_task(task) {}

    // Takes and runs tasks until none is left.
    void Take() {
        for (;;) {
            const int k = m_nNext.fetch_add(1);
            if (k >= m_nCount)
                return;
            Run(k);
        }
    }

    void Run(int k) {
        try {
            m_task(k);
        } catch (...) {
            std::lock_guard lock(m_mutex);
            if (!m_error)
                m_error = std::current_exception();
            m_nNext.store(m_nCount); // drop what nobody took yet
        }
        std::lock_guard lock(m_mutex);
        if (++m_nFinished == m_nCount || m_error)
            m_finished.notify_all();
    }

    const int m_nCount;
    const std::function<void(int)>& m_task; // lives in the caller, who waits for every task
    std::atomic<int> m_nNext{1};            // task 0 is the caller's
    std::mutex m_mutex;
    std::condition_variable m_finished;
    int m_nFinished = 0;
    int m_nRunning = 0; // pooled threads inside Take
    std::exception_ptr m_error;
};

class CThreadPool {
  public:
    CThreadPool() {
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        for (unsigned i = 1; i < cores; ++i) {
            try {
                m_arrThreads.emplace_back([this] { Serve(); });
            } catch (...) { // fewer threads to lend: the callers do more themselves
                break;
            }
        }
        std::lock_guard lock(m_mutex);
        m_nIdle = static_cast<int>(m_arrThreads.size());
    }

    int Size() const { return static_cast<int>(m_arrThreads.size()); }

    // Hands the work to at most `wanted` idle threads; returns how many took it.
    int Lend(const std::shared_ptr<CSharedWork>& work, int wanted) {
        std::lock_guard lock(m_mutex);
        const int lent = std::min(wanted, m_nIdle);
        if (lent <= 0)
            return 0;
        m_nIdle -= lent;
        {
            std::lock_guard workLock(work->m_mutex);
            work->m_nRunning += lent;
        }
        for (int i = 0; i < lent; ++i)
            m_queue.push_back(work);
        m_ready.notify_all();
        return lent;
    }

  private:
    void Serve() {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_ready.wait(lock, [&] { return !m_queue.empty(); });
            std::shared_ptr<CSharedWork> work = std::move(m_queue.front());
            m_queue.pop_front();
            lock.unlock();
            work->Take();
            {
                std::lock_guard workLock(work->m_mutex);
                --work->m_nRunning;
                work->m_finished.notify_all();
            }
            work.reset();
            lock.lock();
            ++m_nIdle;
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<std::shared_ptr<CSharedWork>> m_queue;
    int m_nIdle = 0;
    std::vector<std::thread> m_arrThreads;
};

// Made on first use and never destroyed: the threads live as long as the process, so none is
// ever joined at exit while some other thread might still be lending work to it.
CThreadPool& Pool() {
    static CThreadPool* const pool = new CThreadPool();
    return *pool;
}

} // namespace

int LentThreadCount() {
    return Pool().Size();
}

void RunOnIdleThreads(int count, const std::function<void(int)>& task) {
    if (count <= 0)
        return;
    if (count == 1) {
        task(0);
        return;
    }
    const auto work = std::make_shared<CSharedWork>(count, task);
    Pool().Lend(work, count - 1);
    work->Run(0);
    work->Take();
    std::unique_lock lock(work->m_mutex);
    // Every task finished (or one failed), and no pooled thread is still inside one.
    work->m_finished.wait(lock, [&] {
        return (work->m_nFinished == count || work->m_error) && work->m_nRunning == 0;
    });
    if (work->m_error)
        std::rethrow_exception(work->m_error);
}
