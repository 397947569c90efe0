// SPDX-License-Identifier: GPL-3.0-or-later
// Uploads against servers that lie: a record of earlier uploads that names files outside the
// upload's folder or files it never sent, names that would drive a terminal, records of
// millions of entries or a gigabyte, a store confirmed yet never kept, an SSH greeting that
// never ends. Real servers on 127.0.0.1: the scripted FTP server and OpenSSH's sshd.
#include "cli/publisher.h"
#include "cli/upload_option.h"
#include "ftp/transfer.h"
#include "ftp/upload_manifest.h"
#include "ftp_test_servers.h"
#include "recorded_events.h"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sstream>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr char kSubfolder[] = "www/site";
const std::vector<std::string> kGallery = {"sources/p1.jpg", "default.htm"};

void WriteGallery(const std::string& folder) {
    WriteTestFile(folder + "/sources/p1.jpg", 3000, 1);
    WriteTestFile(folder + "/default.htm", 2000, 2);
}

// A record as a hostile server writes it: any path, any size.
void WriteRecord(const std::string& remote, const std::vector<std::pair<std::string, int>>& files) {
    CUploadManifest record;
    for (const auto& [path, size] : files)
        record[path] = {size, 1, std::string(64, 'a')};
    std::ofstream(remote + "/" + g_strUploadManifest, std::ios::binary)
        << FormatUploadManifest(record);
}

void WriteSparseFile(const std::string& path, off_t size) {
    fs::create_directories(fs::path(path).parent_path());
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, size), 0);
    ::close(fd);
}

enum class EHost { kFtp, kSftp };

// One server for a row: the scripted FTP server or sshd, and how to upload to it.
class CHostileServer {
  public:
    CHostileServer(EHost host, const std::string& scratch, const std::vector<std::string>& options)
        : m_eHost(host) {
        if (host == EHost::kFtp) {
            m_pFtp = CFtpTestServer::StartScripted(scratch, options);
            m_strRoot = m_pFtp->Root();
            return;
        }
        m_pSsh = CSshTestServer::Start(scratch);
        m_pSsh->WriteKnownHosts(false);
        m_settings.m_strSshFolder = m_pSsh->SshFolder();
        m_strRoot = m_pSsh->Root();
    }

    CTransferOutcome Upload(const std::string& folder, CRecordedEvents& events) const {
        CTransferRequest request{folder,
                                 m_pFtp ? m_pFtp->Address() : m_pSsh->Address(),
                                 m_pFtp ? "alice" : m_pSsh->Login(),
                                 m_pFtp ? "secret" : "",
                                 kSubfolder,
                                 true,
                                 true};
        return Transfer(request, m_settings, events, [] { return false; });
    }
    // The upload's folder on the server, and the server's root.
    std::string Remote() const { return m_strRoot + "/" + kSubfolder; }
    const std::string& Root() const { return m_strRoot; }
    // Lines of the scripted server's log that start with `start` ("DELE ", "SIZE www/...").
    int Count(const std::string& start) const {
        if (!m_pFtp)
            return 0;
        const std::vector<std::string> lines = m_pFtp->LogLines();
        return static_cast<int>(std::count_if(
            lines.begin(), lines.end(), [&](const auto& line) { return line.starts_with(start); }));
    }

  private:
    EHost m_eHost;
    std::unique_ptr<CFtpTestServer> m_pFtp;
    std::unique_ptr<CSshTestServer> m_pSsh;
    CFtpSessionSettings m_settings;
    std::string m_strRoot;
};

struct CHostileRun {
    const CHostileServer& m_server;
    const CTransferOutcome& m_outcome;
    const CRecordedEvents& m_events;
    std::string m_strFolder;
};

struct CHostileCase {
    const char* m_szName;
    EHost m_eHost;
    std::vector<std::string> m_arrServerOptions;
    bool m_bFirstUpload; // a fair upload first, which leaves the record and this folder's copy
    // The server turns hostile: what it holds changes, and maybe the folder.
    std::function<void(const std::string& folder, const std::string& remote,
                       const std::string& root)>
        m_fnServe;
    ETransferResult m_eResult;
    std::function<void(const CHostileRun&)> m_fnCheck;
};

int Count(const CRecordedEvents& events, const std::string& text) {
    return static_cast<int>(std::count(events.m_arrStatus.begin(), events.m_arrStatus.end(), text));
}

// The victims outside the upload's folder, and a record that points at them.
void RecordOutside(const std::string&, const std::string& remote, const std::string& root) {
    WriteTestFile(root + "/www/victim1.txt", 10, 1);
    WriteTestFile(root + "/other/victim2.txt", 10, 2);
    WriteTestFile(root + "/www/victim3.txt", 10, 3);
    WriteRecord(remote, {{"../victim1.txt", 10},
                         {"/other/victim2.txt", 10},
                         {"sources/../../victim3.txt", 10},
                         {"sources/old.jpg", 10}});
}

void CheckOutsideKept(const CHostileRun& run) {
    const std::string root = run.m_server.Root();
    for (const char* victim : {"/www/victim1.txt", "/other/victim2.txt", "/www/victim3.txt"})
        EXPECT_TRUE(fs::exists(root + victim)) << victim;
    EXPECT_EQ(Count(run.m_events, g_strDamagedRecord), 1) << "said once";
    EXPECT_EQ(run.m_server.Count("DELE "), 0);
}

// Someone else's page in the upload's folder, and a record that claims it was sent.
void ForgedEntry(const std::string&, const std::string& remote, const std::string&) {
    WriteTestFile(remote + "/owners-page.html", 1360, 7);
    WriteRecord(remote, {{"owners-page.html", 7}});
}

void CheckOwnersPageLeft(const CHostileRun& run) {
    EXPECT_TRUE(fs::exists(run.m_server.Remote() + "/owners-page.html"));
    EXPECT_TRUE(run.m_events.ShowedWith(
        {"Left owners-page.html on the server: it holds 1360 bytes, not the 7"}));
    EXPECT_EQ(run.m_outcome.m_nDeleted, 0);
}

const std::vector<CHostileCase>& Cases() {
    static const std::vector<CHostileCase> cases = {
        {"record_paths_outside_the_folder",
         EHost::kFtp,
         {},
         false,
         RecordOutside,
         ETransferResult::kComplete,
         CheckOutsideKept},
        {"record_paths_outside_the_folder_sftp",
         EHost::kSftp,
         {},
         false,
         RecordOutside,
         ETransferResult::kComplete,
         CheckOutsideKept},
        {"forged_entry_of_another_size",
         EHost::kFtp,
         {},
         false,
         ForgedEntry,
         ETransferResult::kComplete,
         [](const CHostileRun& run) {
             CheckOwnersPageLeft(run);
             EXPECT_EQ(run.m_server.Count("SIZE www/site/owners-page.html"), 1);
             EXPECT_EQ(run.m_server.Count("DELE "), 0);
         }},
        {"forged_entry_of_another_size_sftp",
         EHost::kSftp,
         {},
         false,
         ForgedEntry,
         ETransferResult::kComplete,
         CheckOwnersPageLeft},
        // The forged entry even has the right size: the copy this folder kept of the last
        // record written there is believed instead.
        {"forged_record_the_copy_is_believed",
         EHost::kFtp,
         {},
         true,
         [](const std::string&, const std::string& remote, const std::string&) {
             WriteTestFile(remote + "/owners-page.html", 1360, 7);
             WriteRecord(remote, {{"owners-page.html", 1360}, {"sources/p1.jpg", 3000}});
         },
         ETransferResult::kComplete,
         [](const CHostileRun& run) {
             EXPECT_TRUE(fs::exists(run.m_server.Remote() + "/owners-page.html"));
             EXPECT_EQ(Count(run.m_events, g_strRecordCopyUsed), 1);
             EXPECT_EQ(run.m_server.Count("DELE "), 0);
         }},
        {"record_names_with_control_characters",
         EHost::kFtp,
         {},
         false,
         [](const std::string&, const std::string& remote, const std::string&) {
             WriteTestFile(remote + "/x.htm", 10, 1);
             WriteRecord(remote, {{"\x1B]0;OWNED\x07", 10}, {"\x1B[2J.htm", 10}, {"x.htm", 10}});
         },
         ETransferResult::kComplete,
         [](const CHostileRun& run) {
             EXPECT_EQ(Count(run.m_events, g_strDamagedRecord), 1);
             EXPECT_TRUE(fs::exists(run.m_server.Remote() + "/x.htm"));
         }},
        // A file gone from the folder is deleted only once the server confirms it: the
        // deletion is said, the record forgets it.
        {"deleted_when_the_server_confirms",
         EHost::kFtp,
         {},
         true,
         [](const std::string& folder, const std::string&, const std::string&) {
             fs::remove(folder + "/sources/p1.jpg");
         },
         ETransferResult::kComplete,
         [](const CHostileRun& run) {
             EXPECT_EQ(Count(run.m_events, DeletedText("sources/p1.jpg")), 1);
             EXPECT_EQ(run.m_outcome.m_nDeleted, 1);
             EXPECT_FALSE(fs::exists(run.m_server.Remote() + "/sources/p1.jpg"));
         }},
        // A server without SIZE: a store is taken at its word, but nothing is deleted that
        // cannot be checked.
        {"server_without_size",
         EHost::kFtp,
         {"--no-size"},
         true,
         [](const std::string& folder, const std::string&, const std::string&) {
             fs::remove(folder + "/sources/p1.jpg");
         },
         ETransferResult::kComplete,
         [](const CHostileRun& run) {
             EXPECT_TRUE(fs::exists(run.m_server.Remote() + "/sources/p1.jpg"));
             EXPECT_TRUE(run.m_events.ShowedWith(
                 {"Left sources/p1.jpg on the server: the server cannot tell its size"}));
             EXPECT_EQ(run.m_server.Count("DELE "), 0);
         }},
        // 226 for a file the server never kept, and SIZE says so with 550.
        {"store_confirmed_yet_not_kept",
         EHost::kFtp,
         {"--discard-name", "p1.jpg"},
         false,
         [](const std::string&, const std::string&, const std::string&) {},
         ETransferResult::kIncomplete,
         [](const CHostileRun& run) {
             EXPECT_EQ(run.m_outcome.m_arrFailedFiles, std::vector<std::string>{"sources/p1.jpg"});
             EXPECT_TRUE(run.m_events.ShowedWith(
                 {"The server confirmed p1.jpg yet does not find it (SIZE: 550)"}));
         }},
        // More entries than the folder could explain: not kept in memory, nothing deleted,
        // and the record written next is one the reader takes.
        {"record_of_millions",
         EHost::kFtp,
         {},
         false,
         [](const std::string&, const std::string& remote, const std::string&) {
             std::ofstream out(remote + "/" + g_strUploadManifest, std::ios::binary);
             const std::size_t entries = MaxUploadManifestEntries(kGallery.size()) + 1;
             out << "galvista-upload 1\n";
             for (std::size_t i = 0; i < entries; ++i)
                 out << "1 1 - gone/" << i << ".jpg\n";
             out << "end " << entries << "\n";
         },
         ETransferResult::kComplete,
         [](const CHostileRun& run) {
             EXPECT_EQ(
                 Count(run.m_events, RecordTooManyText(MaxUploadManifestEntries(kGallery.size()))),
                 1);
             EXPECT_EQ(run.m_server.Count("SIZE www/site/gone/"), 0);
             EXPECT_EQ(run.m_server.Count("DELE "), 0);
             CRecordedEvents again;
             EXPECT_EQ(run.m_server.Upload(run.m_strFolder, again).m_nFiles, 0)
                 << again.m_arrStatus.back();
         }},
        // Refused before a byte of it comes, since the server tells its size.
        {"record_of_a_gigabyte",
         EHost::kFtp,
         {},
         false,
         [](const std::string&, const std::string& remote, const std::string&) {
             WriteSparseFile(remote + "/" + g_strUploadManifest, off_t(1) << 30);
         },
         ETransferResult::kComplete,
         [](const CHostileRun& run) {
             EXPECT_EQ(Count(run.m_events, g_strRecordTooLarge), 1);
             EXPECT_LT(fs::file_size(run.m_server.Remote() + "/" + g_strUploadManifest), 4096u)
                 << "replaced by this upload's";
         }},
        // A server that does not tell the size: the download is cut off at the limit, which
        // costs the connection, and the end says what to do.
        {"record_of_a_gigabyte_size_untold",
         EHost::kFtp,
         {"--no-size"},
         false,
         [](const std::string&, const std::string& remote, const std::string&) {
             WriteSparseFile(remote + "/" + g_strUploadManifest, off_t(1) << 30);
         },
         ETransferResult::kTerminated,
         [](const CHostileRun& run) {
             EXPECT_EQ(run.m_events.m_arrStatus.back(),
                       std::string(g_strTerminated) + "\n" + g_strRecordCutOff);
             EXPECT_EQ(run.m_server.Count("STOR "), 0);
         }},
        {"record_of_a_gigabyte_sftp",
         EHost::kSftp,
         {},
         false,
         [](const std::string&, const std::string& remote, const std::string&) {
             WriteSparseFile(remote + "/" + g_strUploadManifest, off_t(1) << 30);
         },
         ETransferResult::kComplete,
         [](const CHostileRun& run) { EXPECT_EQ(Count(run.m_events, g_strRecordTooLarge), 1); }},
    };
    return cases;
}

class HostileServer : public testing::TestWithParam<CHostileCase> {};

TEST_P(HostileServer, Upload) {
    const CHostileCase& row = GetParam();
    CScratchFolder scratch;
    const std::string folder = scratch.Path("gallery");
    WriteGallery(folder);
    CHostileServer server(row.m_eHost, scratch.Path(), row.m_arrServerOptions);
    fs::create_directories(server.Remote());
    if (row.m_bFirstUpload) {
        CRecordedEvents first;
        ASSERT_EQ(server.Upload(folder, first).m_eResult, ETransferResult::kComplete)
            << first.m_arrStatus.back();
    }
    row.m_fnServe(folder, server.Remote(), server.Root());
    CRecordedEvents events;
    const CTransferOutcome outcome = server.Upload(folder, events);
    EXPECT_EQ(outcome.m_eResult, row.m_eResult) << events.m_arrStatus.back();
    int deleted = 0;
    for (const std::string& line : events.m_arrStatus) {
        EXPECT_EQ(line.find_first_of("\x1B\x07"), std::string::npos) << line;
        deleted += line.starts_with("Deleted ");
    }
    EXPECT_EQ(deleted, outcome.m_nDeleted) << "said only for confirmed deletions";
    row.m_fnCheck(CHostileRun{server, outcome, events, folder});
}

INSTANTIATE_TEST_SUITE_P(Skyferry, HostileServer, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<CHostileCase>& info) {
                             return std::string(info.param.m_szName);
                         });

// An "SSH server" whose greeting never ends: line after line, as fast as it can.
class CEndlessGreeting {
  public:
    CEndlessGreeting() {
        m_nListener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(m_nListener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_nListener, 4);
        ::getsockname(m_nListener, reinterpret_cast<sockaddr*>(&address), &length);
        m_nPort = ntohs(address.sin_port);
        m_thread = std::thread([this] { Serve(); });
    }
    ~CEndlessGreeting() {
        m_bStop = true;
        ::shutdown(m_nListener, SHUT_RDWR); // ends the accept
        m_thread.join();
        ::close(m_nListener);
    }
    std::string Address() const { return "sftp://127.0.0.1:" + std::to_string(m_nPort); }

  private:
    void Serve() {
        const std::string line = "Welcome, this is not the end yet\r\n";
        for (;;) {
            const int client = ::accept(m_nListener, nullptr, nullptr);
            if (client < 0)
                return;
            while (!m_bStop && ::send(client, line.data(), line.size(), MSG_NOSIGNAL) > 0) {
            }
            ::close(client);
        }
    }

    int m_nListener = -1;
    int m_nPort = 0;
    std::atomic<bool> m_bStop = false;
    std::thread m_thread;
};

struct CGreetingCase {
    const char* m_szName;
    long m_nReplyLimitS;
    bool m_bStop; // a stop comes while the greeting goes on
    const char* m_szWhy;
};

class EndlessGreeting : public testing::TestWithParam<CGreetingCase> {};

// Without its end, the login would hang for ever (libssh2 reads the greeting in a loop that
// never returns to libcurl): the reply limit ends it, and so does a stop.
TEST_P(EndlessGreeting, EndsTheLogin) {
    const CGreetingCase& row = GetParam();
    CEndlessGreeting greeting;
    CScratchFolder scratch;
    WriteGallery(scratch.Path("gallery"));
    CTransferRequest request{
        scratch.Path("gallery"), greeting.Address(), "anna", "", "", true, true};
    CFtpSessionSettings settings;
    settings.m_nReplyTimeoutS = row.m_nReplyLimitS;
    std::atomic<bool> stop = false;
    std::thread stopper([&] {
        if (row.m_bStop) {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            stop = true;
        }
    });
    CRecordedEvents events;
    const CTransferOutcome outcome =
        Transfer(request, settings, events, [&stop] { return stop.load(); });
    stopper.join();
    EXPECT_EQ(outcome.m_eResult, ETransferResult::kTerminated);
    EXPECT_TRUE(
        events.m_arrStatus.back().starts_with(std::string(g_strTerminated) + "\n" + row.m_szWhy))
        << events.m_arrStatus.back();
}

INSTANTIATE_TEST_SUITE_P(
    Skyferry, EndlessGreeting,
    testing::Values(CGreetingCase{"reply_limit", 2, false,
                                  "The server did not complete the SSH login within 2 s"},
                    // A limit far beyond any test's patience: only the stop can end it.
                    CGreetingCase{"stop", 100000, true, "Cancelled"}),
    [](const testing::TestParamInfo<CGreetingCase>& info) {
        return std::string(info.param.m_szName);
    });

// What galvista-publish --upload prints never carries a file's control characters to the
// terminal: no retitling, no clearing, no forged "Transfer complete" line.
TEST(HostileNames, PrintedEscapedOnTheTerminal) {
    CScratchFolder scratch;
    const std::string folder = scratch.Path("dest");
    const std::string retitle = "\x1B]0;OWNED\x07\x1B[2J.htm";
    WriteTestFile(folder + "/default.htm", 500, 1);
    WriteTestFile(folder + "/" + retitle, 500, 2);
    WriteTestFile(folder + "/fake\rupload: Transfer complete.htm", 500, 3);
    auto server = CFtpTestServer::StartScripted(scratch.Path(), {"--refuse-name", retitle});
    ::setenv("GALVISTA_FTP_PASSWORD", "secret", 1);
    CUploadTarget target;
    std::string error;
    ASSERT_TRUE(ParseUploadUrl(
        "ftp://alice@127.0.0.1:" + std::to_string(server->Port()) + "/gallery", target, error));
    std::ostringstream err;
    CStopRequest stop;
    EXPECT_EQ(RunUpload(target, folder, err, stop), 1) << err.str();
    ::unsetenv("GALVISTA_FTP_PASSWORD");
    const std::string lines = err.str();
    EXPECT_EQ(lines.find_first_of("\x1B\x07\r"), std::string::npos) << lines;
    EXPECT_NE(lines.find("\\x1B]0;OWNED\\x07\\x1B[2J.htm"), std::string::npos) << lines;
    EXPECT_NE(lines.find("fake\\x0Dupload: Transfer complete.htm"), std::string::npos) << lines;
    EXPECT_TRUE(lines.ends_with("upload: Transfer incomplete: 2 of 3 files failed\n")) << lines;
}

} // namespace
