// SPDX-License-Identifier: GPL-3.0-or-later
// The threads lent to parallel work: every task runs once, work nested inside lent work finishes
// without new threads, a failing task reaches the caller, and a large draw comes out the same
// whether the lent threads are free or all busy.
#include "platform/drawing/gdi_resample.h"
#include "platform/drawing/thread_budget.h"
#include "tests/platform/test_canvas.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

// Checks RunOnIdleThreads by recording, from inside the tasks, which of them ran and on which
// thread, then comparing the records once the call has returned. The call blocks until its tasks
// are done, so the counters and local variables captured by reference stay valid and can be read
// afterwards without the lock. Thread counts are held against LentThreadCount() plus one for the
// caller.
TEST(ThreadBudget, RunsEveryTaskOnceWithinOneThreadPerCoreTheFirstOnTheCaller) {
    for (int count : {0, 1, 2, 3, 17, 200}) {
        SCOPED_TRACE(count);
        // Atomics can be neither copied nor moved, so the vector gets its final size here and does
        // not grow.
        std::vector<std::atomic<int>> runs(static_cast<std::size_t>(count));
        std::mutex mutex;
        std::set<std::thread::id> threads;
        std::thread::id first;
        RunOnIdleThreads(count, [&](int k) {
            runs[static_cast<std::size_t>(k)].fetch_add(1);
            // Tasks may run at the same time; the lock guards both the set and first, while the
            // counters above are atomic already.
            std::lock_guard lock(mutex);
            threads.insert(std::this_thread::get_id());
            if (k == 0)
                first = std::this_thread::get_id();
        });
        // With no tasks nothing sets first, and it keeps the id that stands for no thread.
        if (count > 0) {
            EXPECT_EQ(first, std::this_thread::get_id());
        }
        for (int k = 0; k < count; ++k)
            EXPECT_EQ(runs[static_cast<std::size_t>(k)].load(), 1) << k;
        // The extra one is the calling thread, which takes part in the work itself.
        EXPECT_LE(static_cast<int>(threads.size()), LentThreadCount() + 1);
    }
}

TEST(ThreadBudget, NestedWorkFinishesOnTheThreadsAlreadyThere) {
    constexpr int kOuter = 6, kInner = 40;
    std::vector<std::atomic<int>> runs(kOuter * kInner);
    std::mutex mutex;
    std::set<std::thread::id> threads;
    RunOnIdleThreads(kOuter, [&](int outer) {
        RunOnIdleThreads(kInner, [&](int inner) {
            // Flattens the pair into one slot: outer 2 and inner 5 count in slot 85 of 240.
            runs[static_cast<std::size_t>(outer * kInner + inner)].fetch_add(1);
            std::lock_guard lock(mutex);
            threads.insert(std::this_thread::get_id());
        });
    });
    for (const std::atomic<int>& r : runs)
        EXPECT_EQ(r.load(), 1);
    EXPECT_LE(static_cast<int>(threads.size()), LentThreadCount() + 1);
}

TEST(ThreadBudget, AFailingTaskReachesTheCallerAfterTheOthersEnded) {
    std::atomic<int> running{0};
    std::atomic<int> ran{0};
    EXPECT_THROW(RunOnIdleThreads(50,
                                  [&](int k) {
                                      running.fetch_add(1);
                                      ran.fetch_add(1);
                                      // Lowered before the throw, so the failing task does not
                                      // leave the count at 1 and a non-zero value means a task
                                      // still inside its body.
                                      running.fetch_sub(1);
                                      if (k == 3)
                                          throw std::runtime_error("task 3");
                                  }),
                 std::runtime_error);
    EXPECT_EQ(running.load(), 0) << "a task still ran after the call returned";
    const int after = ran.load();
    // A further round of work gives tasks left over from the failed call a chance to run; ran
    // would then rise above the value noted before.
    RunOnIdleThreads(4, [](int) {});
    EXPECT_EQ(ran.load(), after) << "a dropped task ran later";
}

TEST(ThreadBudget, ALargeDrawIsTheSameWithTheLentThreadsBusy) {
    const int width = 2400, height = 1600;
    std::unique_ptr<CDibSection> source = MakePicture(width, height, [](int x, int y) {
        return RGB((x * 5) % 256, (y * 3) % 256, (x ^ y) % 256);
    });
    const RECT rect{0, 0, 700, 450};
    auto draw = [&] {
        std::unique_ptr<CDibSection> target = CreateDibSection(rect.right, rect.bottom, 24);
        EXPECT_TRUE(ResampleDib(*source, {0.5, 0, width - 1.0, height * 1.0}, *target, rect, rect,
                                EResampleFilter::Smooth));
        return target;
    };
    // The reference is drawn first, from this thread, while the test has no other work going.
    const std::unique_ptr<CDibSection> alone = draw();
    // Every participant draws at once, so each draw finds no idle thread to borrow.
    const int participants = LentThreadCount() + 1;
    std::vector<std::unique_ptr<CDibSection>> busy(static_cast<std::size_t>(participants));
    // Each task writes only its own slot, so the vector needs no lock.
    RunOnIdleThreads(participants, [&](int k) { busy[static_cast<std::size_t>(k)] = draw(); });
    for (const auto& target : busy) {
        ASSERT_TRUE(target);
        // Compares every byte, so even a rounding difference between the two ways of sharing out
        // the work fails.
        EXPECT_TRUE(target->bits == alone->bits);
    }
}
