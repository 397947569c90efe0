// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The threads a process lends to parallel work: one per core beside the thread that asks,
// started once and kept. Work is spread over the asking thread and whichever of them are idle
// at that moment, so work that splits itself inside work that is already split (a large draw
// inside each picture of a conversion) adds no threads: a busy process stays at one thread per
// core, while a single large job on an idle process still uses every core.

#include <functional>

// The pooled threads (cores - 1, none on a single core).
int LentThreadCount();

// Runs task(k) once for every k in [0, count) on the calling thread and on up to count - 1
// pooled threads that are idle now; returns when every task has run. Task 0 runs first on the
// calling thread; the others are taken in order as participants come free, so any of them may
// run on any thread. When a task throws, the tasks not yet taken are dropped and the first
// exception is rethrown here once no task is running.
void RunOnIdleThreads(int count, const std::function<void(int)>& task);
