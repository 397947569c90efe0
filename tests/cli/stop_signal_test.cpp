// SPDX-License-Identifier: GPL-3.0-or-later
// galvista-publish asked to stop by SIGINT or SIGTERM while it converts: it exits with 128 plus
// the signal's number, and the destination is as before the run: the earlier publication
// unchanged, nothing of the stopped one, no temporary file.
#include "tests/cli/fixture_styles.h"
#include "tests/engine/engine_fixture.h"
#include "tests/support/child_program.h"

#include <csignal>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

const std::string kProgram = GALVISTA_PUBLISH_EXE;

// The program with the given arguments, standard error on a pipe and standard output dropped.
CChildProgram StartPublish(std::vector<std::string> args) {
    args.insert(args.begin(), kProgram);
    return CChildProgram(args,
                         CChildOptions{.eOut = EChildStream::Discard, .eErr = EChildStream::Pipe});
}

struct CSignalCase {
    int m_nSignal;
    int m_nStatus;
};

} // namespace

TEST(StopSignals, StopMidConversionLeavesTheEarlierPublicationAndNothingElse) {
    for (const CSignalCase& c : {CSignalCase{SIGINT, 130}, CSignalCase{SIGTERM, 143}}) {
        SCOPED_TRACE(strsignal(c.m_nSignal));
        CScratchFolder temp;
        WriteFixtureStyles(temp.Path("styles"));
        const std::string style = temp.Path("styles/###Index"), dest = temp.Path("dest");
        fs::create_directories(temp.Path("small"));
        MakePicture(temp.Path("small/a.jpg"), 40, 30, RGB(200, 0, 0));
        MakePicture(temp.Path("small/b.jpg"), 30, 40, RGB(0, 200, 0));
        // Enough large pictures that the run is far from its end when the signal comes.
        fs::create_directories(temp.Path("large"));
        MakePicture(temp.Path("large/photo0.jpg"), 2400, 1800, RGB(90, 120, 150));
        for (int k = 1; k < 40; ++k)
            fs::copy_file(temp.Path("large/photo0.jpg"),
                          temp.Path("large/photo" + std::to_string(k) + ".jpg"));

        {
            auto earlier =
                StartPublish({"--source", temp.Path("small"), "--dest", dest, "--style", style});
            ASSERT_TRUE(earlier.Started());
            ASSERT_EQ(earlier.Wait(), 0) << earlier.Err();
        }
        const auto before = TreeSnapshot(dest);
        ASSERT_TRUE(before.contains("sources/thn_a.jpg"));

        auto run = StartPublish({"--source", temp.Path("large"), "--dest", dest, "--style", style});
        ASSERT_TRUE(run.Started());
        std::string line, err;
        while (run.ReadErrorLine(line) && line.find("Preparing image") == std::string::npos)
            err += line + "\n";
        ASSERT_NE(line.find("Preparing image"), std::string::npos) << err;
        run.Signal(c.m_nSignal);
        const int status = run.Wait();
        err += run.Err();
        EXPECT_EQ(status, c.m_nStatus) << err;
        EXPECT_NE(err.find("galvista-publish: stopped"), std::string::npos) << err;
        EXPECT_EQ(err.find("Publication complete"), std::string::npos) << err;
        EXPECT_EQ(TreeSnapshot(dest), before);
    }
}
