// SPDX-License-Identifier: GPL-3.0-or-later
// galvista-publish --upload: the address it accepts, where the password comes from, and the
// exit statuses, against the scripted server on 127.0.0.1.
#include "cli/publisher.h"
#include "cli/upload_option.h"
#include "ftp_test_servers.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sstream>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct CUrlCase {
    const char* m_szUrl;
    bool m_bValid;
    const char* m_szServer;
    const char* m_szLogin;
    const char* m_szSubfolder;
};

TEST(UploadOption, Addresses) {
    const CUrlCase cases[] = {
        {"ftp://anna@ftp.example.com/www/gallery", true, "ftp.example.com", "anna", "www/gallery"},
        {"ftp://anna@ftp.example.com:2121", true, "ftp.example.com:2121", "anna", ""},
        {"ftp://anna@ftp.example.com/", true, "ftp.example.com", "anna", ""},
        {"sftp://anna@example.com/site/gallery", true, "sftp://example.com", "anna",
         "site/gallery"},
        {"ftps://anna@example.com:990", true, "ftps://example.com:990", "anna", ""},
        {"sftp://anna@/www", false, "", "", ""},
        {"ftp://a%40b@host/my%20site/", true, "host", "a@b", "my site"},
        {"ftp://anna:secret@host/www", false, "", "", ""},
        {"ftp://host/www", false, "", "", ""},
        {"http://anna@host/www", false, "", "", ""},
        {"ftp://anna@/www", false, "", "", ""},
        {"ftp://anna@host/%zz", false, "", "", ""},
        // A line break would end the command early and smuggle in one of its own.
        {"ftp://anna@host/www%0D%0ADELE%20index.htm", false, "", "", ""},
        {"ftp://an%0Ana@host/www", false, "", "", ""},
    };
    for (const CUrlCase& row : cases) {
        CUploadTarget target;
        std::string error;
        EXPECT_EQ(ParseUploadUrl(row.m_szUrl, target, error), row.m_bValid) << row.m_szUrl;
        if (row.m_bValid) {
            EXPECT_EQ(target.m_strServer, row.m_szServer);
            EXPECT_EQ(target.m_strLogin, row.m_szLogin);
            EXPECT_EQ(target.m_strSubfolder, row.m_szSubfolder);
        } else {
            EXPECT_FALSE(error.empty());
        }
    }
}

TEST(UploadOption, TakenOutOfTheArguments) {
    std::vector<std::string> args = {"--source", "s", "--upload", "ftp://u@h/x", "--dest", "d"};
    std::optional<CUploadTarget> target;
    std::string error;
    ASSERT_TRUE(TakeUploadOption(args, target, error));
    EXPECT_EQ(args, (std::vector<std::string>{"--source", "s", "--dest", "d"}));
    ASSERT_TRUE(target);
    EXPECT_EQ(target->m_strSubfolder, "x");
    args = {"--upload=ftp://u@h"};
    target.reset();
    ASSERT_TRUE(TakeUploadOption(args, target, error));
    EXPECT_TRUE(args.empty() && target);
    EXPECT_TRUE(target->m_bChangedOnly);
    args = {"--upload-all", "--upload=sftp://u@h/x"};
    target.reset();
    ASSERT_TRUE(TakeUploadOption(args, target, error));
    EXPECT_TRUE(args.empty() && target && !target->m_bChangedOnly);
    args = {"--upload-all"};
    target.reset();
    EXPECT_FALSE(TakeUploadOption(args, target, error));
    args = {"--upload"};
    EXPECT_FALSE(TakeUploadOption(args, target, error));
}

// Sets an environment variable for one scope.
class CEnvironment {
  public:
    CEnvironment(const char* name, const std::string& value) : m_szName(name) {
        if (const char* old = std::getenv(name))
            m_oldValue = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~CEnvironment() {
        if (m_oldValue)
            ::setenv(m_szName, m_oldValue->c_str(), 1);
        else
            ::unsetenv(m_szName);
    }

  private:
    const char* m_szName;
    std::optional<std::string> m_oldValue;
};

struct CRunCase {
    const char* m_szName;
    const char* m_szEnvPassword;   // null: unset
    const char* m_szNetrcPassword; // null: no ~/.netrc
    bool m_bClosedPort;
    int m_nStatus;
    const char* m_szLastLine;
};

class UploadRun : public testing::TestWithParam<CRunCase> {};

constexpr char kIncomplete[] = "upload: Transfer incomplete: 1 of 3 files failed\n";

TEST_P(UploadRun, ExitStatus) {
    const CRunCase& row = GetParam();
    CScratchFolder scratch;
    const std::string folder = scratch.Path("dest");
    WriteTestFile(folder + "/default.htm", 500, 1);
    WriteTestFile(folder + "/sources/p 1.jpg", 9000, 2);
    WriteTestFile(folder + "/refused.bin", 10, 3);
    auto server = CFtpTestServer::StartScripted(scratch.Path(), {"--refuse-name", "refused.bin"});
    const std::string home = scratch.Path("home");
    fs::create_directories(home);
    if (row.m_szNetrcPassword) {
        std::ofstream(home + "/.netrc")
            << "machine 127.0.0.1 login alice password " << row.m_szNetrcPassword << "\n";
        fs::permissions(home + "/.netrc", fs::perms::owner_read | fs::perms::owner_write);
    }
    CEnvironment homeVar("HOME", home);
    std::optional<CEnvironment> passwordVar;
    if (row.m_szEnvPassword)
        passwordVar.emplace("GALVISTA_FTP_PASSWORD", row.m_szEnvPassword);
    else
        ::unsetenv("GALVISTA_FTP_PASSWORD");

    CUploadTarget target;
    std::string error;
    const std::string port =
        row.m_bClosedPort ? std::to_string(ClosedPort()) : std::to_string(server->Port());
    ASSERT_TRUE(ParseUploadUrl("ftp://alice@127.0.0.1:" + port + "/gallery", target, error));
    std::ostringstream err;
    CStopRequest stop;
    EXPECT_EQ(RunUpload(target, folder, err, stop), row.m_nStatus) << err.str();
    const std::string lines = err.str();
    EXPECT_NE(lines.find(row.m_szLastLine), std::string::npos) << lines;
    for (const char* password : {"secret", "wrong"})
        EXPECT_EQ(lines.find(password), std::string::npos) << "no password in the output";
    if (row.m_nStatus == 1) {
        // Pictures and other files go before the pages.
        EXPECT_NE(lines.find("upload: File 0 transfer error ["), std::string::npos) << lines;
        EXPECT_TRUE(
            CompareUpload(folder, {"default.htm", "sources/p 1.jpg"}, server->Root() + "/gallery")
                .empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Skyferry, UploadRun,
    testing::Values(
        CRunCase{"password_from_environment", "secret", nullptr, false, 1, kIncomplete},
        CRunCase{"password_from_netrc", nullptr, "secret", false, 1, kIncomplete},
        CRunCase{"environment_before_netrc", "secret", "wrong", false, 1, kIncomplete},
        CRunCase{"wrong_password", "wrong", nullptr, false, 3, "Terminate of connection ..."},
        CRunCase{"no_password_at_all", nullptr, nullptr, false, 3, "Terminate of connection ..."},
        CRunCase{"closed_port", "secret", nullptr, true, 3, "Terminate of connection ..."}),
    [](const testing::TestParamInfo<CRunCase>& info) { return std::string(info.param.m_szName); });

// A link out of the folder is named and left home; the run is still a success.
TEST(UploadRun, LinksOutOfTheFolderStayHome) {
    CScratchFolder scratch;
    const std::string folder = scratch.Path("dest");
    WriteTestFile(folder + "/default.htm", 500, 1);
    WriteTestFile(scratch.Path("private.txt"), 50, 2);
    fs::create_symlink("../private.txt", folder + "/private.txt");
    auto server = CFtpTestServer::StartScripted(scratch.Path(), {});
    CEnvironment passwordVar("GALVISTA_FTP_PASSWORD", "secret");
    CUploadTarget target;
    std::string error;
    ASSERT_TRUE(ParseUploadUrl(
        "ftp://alice@127.0.0.1:" + std::to_string(server->Port()) + "/gallery", target, error));
    std::ostringstream err;
    CStopRequest stop;
    EXPECT_EQ(RunUpload(target, folder, err, stop), 0) << err.str();
    EXPECT_NE(err.str().find("upload: Skipped link " + folder +
                             "/private.txt: it points outside the folder\n"),
              std::string::npos)
        << err.str();
    EXPECT_TRUE(err.str().ends_with("upload: Transfer complete\n")) << err.str();
    EXPECT_TRUE(CompareUpload(folder, {"default.htm"}, server->Root() + "/gallery").empty());
}

// A stop during the upload ends it as a stop (the program then exits with 128 plus the signal),
// not as a failed connection, here while the server has not said a word.
TEST(UploadRun, AStopIsAStopNotAFailedConnection) {
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 4), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    CScratchFolder scratch;
    WriteTestFile(scratch.Path("dest/default.htm"), 500, 1);
    CEnvironment passwordVar("GALVISTA_FTP_PASSWORD", "secret");
    CUploadTarget target;
    std::string error;
    ASSERT_TRUE(ParseUploadUrl("ftp://alice@127.0.0.1:" + std::to_string(ntohs(address.sin_port)) +
                                   "/gallery",
                               target, error));
    CStopRequest stop;
    std::thread stopper([&stop] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        stop.Request();
    });
    std::ostringstream err;
    const int status = RunUpload(target, scratch.Path("dest"), err, stop);
    stopper.join();
    ::close(listener);
    EXPECT_EQ(status, kExitStopped) << err.str();
    EXPECT_NE(err.str().find("galvista-publish: stopped during the upload"), std::string::npos)
        << err.str();
}

} // namespace
