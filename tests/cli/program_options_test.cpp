// SPDX-License-Identifier: GPL-3.0-or-later
// Every program of the suite answers --help and --version on standard output and ends,
// without a display: a program that opened a window first would fail here, since none is
// reachable.

#include "galvista_version.h"
#include "tests/support/child_program.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace {

struct CProgramCase {
    const char* name;
    const char* exe;
};

const CProgramCase kPrograms[] = {
    {"galvistahtml", GALVISTAHTML_EXE},
    {"skyferry", SKYFERRY_EXE},
    {"gapmender", GAPMENDER_EXE},
    {"stylescope", STYLESCOPE_EXE},
    {"galvista-publish", GALVISTA_PUBLISH_EXE},
};

class ProgramOptions : public testing::TestWithParam<CProgramCase> {
  protected:
    static void SetUpTestSuite() {
        for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            ::unsetenv(variable);
    }
};

TEST_P(ProgramOptions, VersionIsOneLine) {
    const CProgramCase& program = GetParam();
    const CProgramResult result = RunChildProgram({program.exe, "--version"});
    EXPECT_EQ(result.nStatus, 0) << result.strErr;
    EXPECT_EQ(result.strOut, std::string(program.name) + " " + GALVISTA_VERSION + "\n");
    EXPECT_EQ(result.strErr, "");
}

TEST_P(ProgramOptions, HelpShowsTheUsage) {
    const CProgramCase& program = GetParam();
    const CProgramResult result = RunChildProgram({program.exe, "--help"});
    EXPECT_EQ(result.nStatus, 0) << result.strErr;
    const std::string usage = std::string("Usage: ") + program.name;
    EXPECT_TRUE(result.strOut.starts_with(usage + " ") || result.strOut.starts_with(usage + "\n"))
        << result.strOut;
    EXPECT_NE(result.strOut.find("--version"), std::string::npos) << result.strOut;
    EXPECT_EQ(result.strErr, "");
}

INSTANTIATE_TEST_SUITE_P(Suite, ProgramOptions, testing::ValuesIn(kPrograms),
                         [](const testing::TestParamInfo<CProgramCase>& info) {
                             std::string name = info.param.name;
                             std::erase(name, '-');
                             return name;
                         });

// Where the upload's trusted certificates are named, the dialog and the command line read
// the same variables.
TEST(ProgramOptions, UploadCertificatesAreNamedInTheHelp) {
    for (const char* exe : {SKYFERRY_EXE, GALVISTA_PUBLISH_EXE}) {
        const std::string out = RunChildProgram({exe, "--help"}).strOut;
        for (const char* variable : {"GALVISTA_FTP_CA_FILE", "SSL_CERT_FILE", "system's store"})
            EXPECT_NE(out.find(variable), std::string::npos) << exe << ": " << variable;
    }
}

} // namespace
