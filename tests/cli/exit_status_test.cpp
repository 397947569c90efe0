// SPDX-License-Identifier: GPL-3.0-or-later
// What galvista-publish says and the status it ends with when its input or its output lets it
// down: each failure names what failed, and a run that publishes nothing usable never ends
// with 0.
#include "cli/publisher.h"
#include "tests/cli/fixture_styles.h"
#include "tests/engine/engine_fixture.h"
#include "tests/support/child_program.h"

#include <climits>
#include <csignal>
#include <filesystem>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const std::string kProgram = GALVISTA_PUBLISH_EXE;

class ExitStatus : public ::testing::Test {
  protected:
    ExitStatus() {
        WriteFixtureStyles(m_temp.Path("styles"));
        fs::create_directories(Source());
        MakePicture(Source() + "/a.jpg", 64, 48, RGB(200, 10, 10));
        MakePicture(Source() + "/b.jpg", 48, 64, RGB(10, 200, 10));
    }
    std::string Source() const { return m_temp.Path("src"); }
    std::string Dest() const { return m_temp.Path("dest"); }
    std::vector<std::string> Args(const std::string& style = "###Index") const {
        return {"--source", Source(), "--dest", Dest(), "--style", m_temp.Path("styles/" + style)};
    }

    int Run(const std::vector<std::string>& args) {
        CPublishOptions options;
        std::string error;
        if (!ParsePublishOptions(args, options, error))
            return -1;
        m_out.str("");
        m_err.str("");
        return RunPublisher(options, m_temp.Path("styles"), m_out, m_err, 0, CStopRequest());
    }

    // Runs the program in a child prepared by `prepare` (limits, another user); the exit
    // status, with standard error in `err`.
    int RunChild(std::vector<std::string> args, void (*prepare)(), std::string& err) {
        args.insert(args.begin(), kProgram);
        // A pipe, not a file: a file size limit would cut the messages too.
        const CProgramResult result = RunChildProgram(
            args,
            {.eOut = EChildStream::Discard, .eErr = EChildStream::Pipe, .pfnPrepare = prepare});
        err += result.strErr;
        return result.nStatus;
    }

    CScratchFolder m_temp;
    std::ostringstream m_out, m_err;
};

} // namespace

TEST(SkippedFileWarning, NamesTheSourceFileOnly) {
    const struct {
        const char* m_szSource;
        const char* m_szLine;
    } cases[] = {
        {"/photos/x.jpg", "skipped x.jpg: not a picture this program reads"},
        {"/photos/My Photo #1.JPG", "skipped My Photo #1.JPG: not a picture this program reads"},
        {"relative.png", "skipped relative.png: not a picture this program reads"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SkippedFileWarning(c.m_szSource), c.m_szLine);
}

TEST_F(ExitStatus, AStyleWithoutTemplatesIsAFailure) {
    WriteText(m_temp.Path("styles/###Bare/site.css"), "body {}");
    WriteText(m_temp.Path("styles/###Bare/notes.htm"), "no tags");
    EXPECT_EQ(Run(Args("###Bare")), kExitFailure);
    EXPECT_NE(m_err.str().find("no main page was written: the style has no page templates: " +
                               m_temp.Path("styles/###Bare")),
              std::string::npos)
        << m_err.str();
    EXPECT_TRUE(m_out.str().empty());
    EXPECT_EQ(FolderNames(Dest()), (std::vector<std::string>{"sources"}))
        << "no main page and no placeholder";
}

TEST_F(ExitStatus, AStyleWithoutAMainPageTemplateIsAFailure) {
    fs::copy(m_temp.Path("styles/###Index"), m_temp.Path("styles/###NoMain"));
    fs::remove(m_temp.Path("styles/###NoMain/main.htm"));
    EXPECT_EQ(Run(Args("###NoMain")), kExitFailure);
    EXPECT_NE(m_err.str().find("the style has no main page template"), std::string::npos)
        << m_err.str();
}

TEST_F(ExitStatus, NamesTooLongCreateNothing) {
    const std::string tooLong(NAME_MAX + 1, 'n');
    std::string deep = m_temp.Path("deep");
    while (deep.size() < PATH_MAX)
        deep += "/" + std::string(200, 'd');
    const std::vector<std::vector<std::string>> cases = {
        {"--dest", m_temp.Path("new/parent/" + tooLong)},
        {"--dest", m_temp.Path("new/" + tooLong + "/child")},
        {"--dest", deep},
        {"--dest", m_temp.Path("new/parent"), "--main-page", tooLong + ".htm"},
        {"--dest", m_temp.Path("new/parent"), "--prefix", tooLong},
    };
    for (const auto& extra : cases) {
        SCOPED_TRACE(extra[1]);
        std::vector<std::string> args = {"--source", Source(), "--style",
                                         m_temp.Path("styles/###Index")};
        args.insert(args.end(), extra.begin(), extra.end());
        EXPECT_EQ(Run(args), kExitBadInput);
        EXPECT_NE(m_err.str().find("too long"), std::string::npos) << m_err.str();
        EXPECT_FALSE(Exists(m_temp.Path("new")));
        EXPECT_FALSE(Exists(m_temp.Path("deep")));
    }
}

TEST_F(ExitStatus, AWriteFailureNamesTheFileAndNeverBlamesTheStyle) {
    // A file size limit stands in for a full disk: every write past it fails.
    std::string err;
    const int status = RunChild(
        Args(),
        [] {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{300, 300};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        },
        err);
    EXPECT_EQ(status, kExitFailure) << err;
    EXPECT_NE(err.find("galvista-publish: could not write " + Dest() + "/"), std::string::npos)
        << err;
    EXPECT_EQ(err.find("the style"), std::string::npos) << err;
    EXPECT_EQ(err.find("template"), std::string::npos) << err;
    // Nothing cut is left under a page's name.
    for (const auto& entry : fs::recursive_directory_iterator(Dest())) {
        if (entry.path().filename().string().find(".htm") != std::string::npos) {
            EXPECT_TRUE(ReadText(entry.path().string()).ends_with("</html>\n")) << entry.path();
        }
    }
}

TEST_F(ExitStatus, AnUnreadableSourceFolderIsAFailureThatCreatesNothing) {
    // Another user than the folder's owner, without read permission.
    ASSERT_EQ(::chmod(m_temp.Path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(Source().c_str(), 0), 0);
    fs::create_directories(Dest());
    ASSERT_EQ(::chmod(Dest().c_str(), 0777), 0);
    std::string err;
    const int status = RunChild(
        Args(),
        [] {
            if (::getuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
                ::_exit(126);
        },
        err);
    ::chmod(Source().c_str(), 0755);
    if (status == 126 || status == 127)
        GTEST_SKIP() << "cannot run the program as another user here";
    EXPECT_EQ(status, kExitFailure) << err;
    EXPECT_EQ(err, "galvista-publish: cannot read the source folder " + Source() + "\n");
    EXPECT_TRUE(FolderNames(Dest()).empty());
}
