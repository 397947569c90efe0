// SPDX-License-Identifier: GPL-3.0-or-later
// Waiting a bounded time for a started program: it reports a child still running, the status
// of one that ended by itself or by a signal, and leaves its output for Wait() to collect.
#include "tests/support/child_program.h"

#include <csignal>
#include <gtest/gtest.h>

namespace {
using std::chrono::milliseconds;
constexpr milliseconds kAtMost{60'000}; // only a bound against a hang; a normal run is quick

TEST(ChildProgramWaitFor, ReportsAnEndedChildOnceAndLeavesItsOutput) {
    struct Case {
        const char* pszScript;
        int nStatus;
        const char* pszOut;
    };
    const Case cases[] = {
        {"exit 3", 3, ""},
        {"echo out; exit 0", 0, "out\n"},
        {"kill -KILL $$", -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszScript);
        CChildProgram child({"sh", "-c", c.pszScript}, {.eOut = EChildStream::Pipe});
        ASSERT_TRUE(child.Started());
        EXPECT_EQ(child.WaitFor(kAtMost), std::optional<int>(c.nStatus));
        EXPECT_EQ(child.WaitFor(milliseconds(0)), std::optional<int>(c.nStatus));
        EXPECT_EQ(child.Wait(), c.nStatus);
        EXPECT_EQ(child.Out(), c.pszOut);
    }
}

TEST(ChildProgramWaitFor, ARunningChildIsReportedAsRunningUntilItIsStopped) {
    CChildProgram child({"sleep", "600"}, {.eOut = EChildStream::Discard});
    ASSERT_TRUE(child.Started());
    EXPECT_EQ(child.WaitFor(milliseconds(0)), std::nullopt);
    EXPECT_EQ(child.WaitFor(milliseconds(50)), std::nullopt);
    child.Signal(SIGTERM);
    EXPECT_EQ(child.WaitFor(kAtMost), std::optional<int>(-1));
    EXPECT_EQ(child.Wait(), -1);
}
} // namespace
