// SPDX-License-Identifier: GPL-3.0-or-later
// The transfer core against real servers on 127.0.0.1: one row per situation, each upload
// compared byte for byte with the folder afterwards.
#include "ftp/transfer.h"
#include "ftp/trusted_certificates.h"
#include "ftp/upload_list.h"
#include "ftp/upload_manifest.h"
#include "ftp_test_servers.h"
#include "recorded_events.h"

#include <algorithm>
#include <condition_variable>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// vsftpd without and with TLS for ordinary uploads, and the scripted server for faults that a real
// one will not produce on demand.
enum class EServer { kVsftpd, kVsftpdTls, kScripted };

// One row of TransferTable: the server, the folder, the user's answer and the result the upload
// must give. Fields from m_nFailed on have defaults, so a plain row can end at its final status.
struct CTransferCase {
    const char* m_szName;
    EServer m_eServer;
    // Passed to the scripted server only; the vsftpd rows leave it empty.
    std::vector<std::string> m_arrServerOptions;
    // Fills the folder; returns the files (relative) that must arrive.
    std::function<std::vector<std::string>(const std::string& folder)> m_fnFolder;
    std::string m_strSubfolder;
    bool m_bPreCreate = false; // the subfolder exists on the server
    bool m_bAnswerYes = false;
    ETransferResult m_eResult;
    // An ending of ": " also makes it a beginning to match, as in the rows for a server that
    // stopped responding. In both forms some further text must follow it.
    std::string m_strFinalStatus; // exact, or the start of it when it ends with "\n"
    // The files that failed, which m_fnFolder must not return: the test adds the two numbers to
    // get the upload's total.
    int m_nFailed = 0;
    int m_nAsked = 0;
    // Runs after the test has filled in the request and settings, so it can replace any of them,
    // such as the server or the password.
    std::function<void(CTransferRequest&, CFtpSessionSettings&)> m_fnAdjust = {};
    // Runs last, while the server object is still alive and its log can be read.
    std::function<void(const CFtpTestServer&, const CRecordedEvents&)> m_fnCheck = {};
};

// Writes files that must arrive and files that must not. Only the first kind is returned, so one
// of the others on the server shows up as a difference.
std::vector<std::string> GalleryFolder(const std::string& folder) {
    // Blank, '#' and '%' have a meaning of their own in URLs, and the sixth name is UTF-8 beyond
    // ASCII; each must reach the server unchanged.
    const std::vector<std::string> names = {"default.htm",
                                            ".htaccess", // hidden files go up too
                                            "with blank.jpg",
                                            "hash#1.htm",
                                            "100%.gif",
                                            "\xC3\xBCmlaut \xE2\x82\xAC.txt",
                                            "sources/index1.htm",
                                            "sources/pic 1.jpg",
                                            "sources/thumbs/t#1.jpg"};
    // The seed also sets the size, so contents and lengths all differ: the first file has 1000 +
    // 7919 = 8919 bytes, the ninth 1000 + 9 * 7919 = 72271.
    unsigned seed = 1;
    for (const std::string& name : names)
        WriteTestFile(folder + "/" + name, 1000 + 7919 * seed, seed), ++seed;
    WriteTestFile(folder + "/" + g_strCaptionsFile, 64, 99); // never published
    // The programs' own records stay at home.
    WriteTestFile(folder + "/" + g_strUploadManifest, 64, 98);
    // This one lies in a subfolder, so leaving records out has to work below the top level too.
    WriteTestFile(folder + "/sources/" + g_strPublicationManifest, 64, 97);
    WriteTestFile(folder + "/.galvista-upload-0123456789abcdef", 64, 96); // another place's copy
    WriteTestFile(folder + "/sources/.galvista-a1B2c3.tmp", 64, 95);      // left by a killed write
    return names;
}

// The everyday folder for rows that are about the server or the connection, not about the files.
std::vector<std::string> TwoFiles(const std::string& folder) {
    WriteTestFile(folder + "/a.bin", 300000, 1);
    WriteTestFile(folder + "/b.bin", 5000, 2);
    return {"a.bin", "b.bin"};
}

// A folder without files must still give a complete upload, with a total of 0; the empty subfolder
// adds nothing to the count.
std::vector<std::string> NoFiles(const std::string& folder) {
    fs::create_directories(folder + "/empty subfolder");
    return {};
}

// A file a test cannot read, whoever runs it: a FIFO; and a dangling link, left out.
std::vector<std::string> UnreadableBetween(const std::string& folder) {
    // Three of the four entries count, which gives the row's IncompleteText(1, 3): the FIFO is a
    // failed file, the dangling link is none. d.bin comes last to show that the upload goes on
    // past both.
    WriteTestFile(folder + "/a.bin", 2000, 1);
    ::mkfifo((folder + "/b-fifo").c_str(), 0600);
    fs::create_symlink(folder + "/nowhere", folder + "/c-dangling");
    WriteTestFile(folder + "/d.bin", 2000, 4);
    return {"a.bin", "d.bin"};
}

// Links to files inside the folder go up with their targets' bytes; the one to a file
// outside does not.
std::vector<std::string> LinksInAndOut(const std::string& folder) {
    WriteTestFile(folder + "/a.bin", 2000, 1);
    WriteTestFile(folder + "/sources/p.jpg", 3000, 2);
    // Lies beside the upload folder, still inside the test's scratch folder.
    WriteTestFile(folder + "/../secret.txt", 500, 3);
    // A relative link is resolved from the folder holding it, so this one leads to the picture
    // written above.
    fs::create_symlink("sources/p.jpg", folder + "/b-inside.jpg");
    // Leaving this link out is no failure: its row expects a complete upload with no failed files.
    fs::create_symlink("../secret.txt", folder + "/c-outside.txt");
    return {"a.bin", "b-inside.jpg", "sources/p.jpg"};
}

// A file larger than any socket buffer, without using the disk.
void WriteSparseFile(const std::string& path, off_t size) {
    // ASSERT_ macros return from the function they stand in, which therefore has to be void; the
    // caller goes on after a failure here.
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    // Extending an empty file this way gives it a length without written data, and reading it
    // yields zeros.
    ASSERT_EQ(::ftruncate(fd, size), 0);
    ::close(fd);
}

// off_t(1) << 30 is 1073741824 bytes, so the sender is still busy when the server stops reading.
// z.bin must never be tried. For rows that end in kTerminated the returned list is not compared
// with the server.
std::vector<std::string> StalledInside(const std::string& folder) {
    WriteTestFile(folder + "/a.bin", 2000, 1);
    WriteSparseFile(folder + "/stall.bin", off_t(1) << 30);
    WriteTestFile(folder + "/z.bin", 2000, 3);
    return {"a.bin"};
}

// All of quiet.bin's data can arrive and the file still counts as failed, because the server's
// confirmation does not come. z.bin is there to show that nothing follows.
std::vector<std::string> QuietAfter(const std::string& folder) {
    WriteTestFile(folder + "/a.bin", 2000, 1);
    WriteTestFile(folder + "/quiet.bin", 2000, 2);
    WriteTestFile(folder + "/z.bin", 2000, 3);
    return {"a.bin", "quiet.bin"};
}

// The server keeps 1000 of cut.bin's 70000 bytes. That costs only this one file: z.bin must still
// arrive.
std::vector<std::string> CutBetween(const std::string& folder) {
    WriteTestFile(folder + "/a.bin", 2000, 1);
    WriteTestFile(folder + "/cut.bin", 70000, 2);
    WriteTestFile(folder + "/z.bin", 2000, 3);
    return {"a.bin", "z.bin"};
}

// Names a control connection cannot carry (the engine never makes them, other tools may).
std::vector<std::string> LineBreaksBetween(const std::string& folder) {
    WriteTestFile(folder + "/a.bin", 2000, 1);
    // Sent as it stands, this name would end the STOR command at the line break and make "DELE
    // a.bin" a command of its own. a.bin is among the files that must arrive, so its loss would be
    // noticed.
    WriteTestFile(folder + "/b\nDELE a.bin", 2000, 2);
    // A lone carriage return must be refused in the same way as a line feed.
    WriteTestFile(folder + "/c\rname.bin", 2000, 3);
    WriteTestFile(folder + "/z.bin", 2000, 4);
    return {"a.bin", "z.bin"};
}

// Small limits, so that a server gone quiet ends the upload soon.
void ShortLimits(CTransferRequest&, CFtpSessionSettings& settings) {
    // Two seconds each for a missing reply and for data that no longer moves, far below the test's
    // watchdog of 120 seconds.
    settings.m_nReplyTimeoutS = 2;
    settings.m_nStallTimeoutS = 2;
}

// One refused file between two good ones, to show that a refusal does not end the upload.
std::vector<std::string> RefusedBetween(const std::string& folder) {
    WriteTestFile(folder + "/a.bin", 2000, 1);
    WriteTestFile(folder + "/refused.bin", 2000, 2);
    WriteTestFile(folder + "/z.bin", 2000, 3);
    return {"a.bin", "z.bin"};
}

// 8 << 20 is 8388608 bytes, so the drop after 1000000 falls inside big.bin. Unlike a refusal, this
// ends the upload before z.bin.
std::vector<std::string> DroppedInside(const std::string& folder) {
    WriteTestFile(folder + "/a.bin", 2000, 1);
    WriteTestFile(folder + "/big.bin", 8 << 20, 2);
    WriteTestFile(folder + "/z.bin", 2000, 3);
    return {"a.bin"};
}

// Files are counted from 0, so "File 1" is the second one, which is where these folders place
// their faulty file.
const std::string kFailed = "File 1 transfer error [";
const std::string kStoppedResponding = "The server stopped responding: ";

// Built once, on the first call, and handed out by reference. The unnamed values of a row follow
// the order of CTransferCase's fields, so a field added in the middle of the struct would shift
// every row.
const std::vector<CTransferCase>& Cases() {
    static const std::vector<CTransferCase> cases = {
        {"gallery_into_login_folder",
         EServer::kVsftpd,
         {},
         GalleryFolder,
         "",
         false,
         false,
         ETransferResult::kComplete,
         g_strTransferComplete},
        {"existing_subfolder_no_question",
         EServer::kVsftpd,
         {},
         TwoFiles,
         "www/holiday",
         true,
         false,
         ETransferResult::kComplete,
         g_strTransferComplete},
        {"missing_subfolder_created_on_yes",
         EServer::kVsftpd,
         {},
         GalleryFolder,
         "new folder #1",
         false,
         true,
         ETransferResult::kComplete,
         g_strTransferComplete,
         0,
         1},
        {"missing_subfolder_answered_no",
         EServer::kVsftpd,
         {},
         TwoFiles,
         "absent",
         false,
         false,
         ETransferResult::kNoSubfolder,
         g_strNoSubfolder,
         0,
         1},
        {"subfolder_creation_refused",
         EServer::kScripted,
         {"--refuse-mkd"},
         TwoFiles,
         "absent",
         false,
         true,
         ETransferResult::kCannotCreateSubfolder,
         g_strCannotCreateSubfolder,
         0,
         1},
        {"empty_folder",
         EServer::kVsftpd,
         {},
         NoFiles,
         "",
         false,
         false,
         ETransferResult::kComplete,
         g_strTransferComplete},
        {"closed_port",
         EServer::kVsftpd,
         {},
         TwoFiles,
         "",
         false,
         false,
         ETransferResult::kTerminated,
         std::string(g_strTerminated) + "\n",
         0,
         0,
         [](CTransferRequest& r, CFtpSessionSettings&) {
             // The vsftpd server still runs; only the request is pointed at a port where nothing
             // listens.
             r.m_strServer = "127.0.0.1:" + std::to_string(ClosedPort());
         }},
        // Consecutive dots make no valid name, so the lookup fails here without asking DNS.
        {"unresolvable_name",
         EServer::kVsftpd,
         {},
         TwoFiles,
         "",
         false,
         false,
         ETransferResult::kTerminated,
         std::string(g_strTerminated) + "\n",
         0,
         0,
         [](CTransferRequest& r, CFtpSessionSettings&) { r.m_strServer = "no..such.invalid"; }},
        {"refused_login",
         EServer::kScripted,
         {},
         TwoFiles,
         "",
         false,
         false,
         ETransferResult::kTerminated,
         std::string(g_strTerminated) + "\n",
         0,
         0,
         [](CTransferRequest& r, CFtpSessionSettings&) { r.m_strPassword = "wrong"; }},
        {"one_file_refused_by_server",
         EServer::kScripted,
         {"--refuse-name", "refused.bin"},
         RefusedBetween,
         "",
         false,
         false,
         ETransferResult::kIncomplete,
         IncompleteText(1, 3),
         1,
         0,
         {},
         [](const CFtpTestServer&, const CRecordedEvents& events) {
             // The numbers keep each file's place in the list: after the refused file 1 comes
             // FileDoneText(2, 3), not a closed-up FileDoneText(1, 3).
             EXPECT_TRUE(events.Showed(FileDoneText(0, 3)));
             EXPECT_TRUE(events.Showed(FileDoneText(2, 3)));
         }},
        {"unreadable_local_files",
         EServer::kVsftpd,
         {},
         UnreadableBetween,
         "",
         false,
         false,
         ETransferResult::kIncomplete,
         IncompleteText(1, 3),
         1,
         0,
         {},
         [](const CFtpTestServer&, const CRecordedEvents& events) {
             // The link gets a line of its own with the reason, while the FIFO below gets the
             // error line of a failed file.
             EXPECT_TRUE(events.ShowedWith({"Skipped link ", "c-dangling", "leads nowhere"}));
             EXPECT_TRUE(events.ShowedWith({kFailed, "b-fifo", "Cannot read"}));
         }},
        {"links_followed_only_inside_the_folder",
         EServer::kScripted,
         {},
         LinksInAndOut,
         "",
         false,
         false,
         ETransferResult::kComplete,
         g_strTransferComplete,
         0,
         0,
         {},
         [](const CFtpTestServer& server, const CRecordedEvents& events) {
             EXPECT_TRUE(events.ShowedWith({"Skipped link ", "c-outside.txt", "outside"}));
             // The status line alone would not prove that the file stayed here; the server's log
             // does.
             EXPECT_EQ(server.CountLog("STOR c-outside.txt"), 0);
         }},
        {"data_connection_stalls",
         EServer::kScripted,
         {"--stall-name", "stall.bin"},
         StalledInside,
         "",
         false,
         false,
         ETransferResult::kTerminated,
         std::string(g_strTerminated) + "\nFile 1: " + kStoppedResponding,
         1,
         0,
         ShortLimits,
         [](const CFtpTestServer& server, const CRecordedEvents&) {
             // Shows that the server did reach its stall, so the upload ended for the reason this
             // row is about.
             EXPECT_EQ(server.CountLog("STALL stall.bin"), 1);
             EXPECT_EQ(server.CountLog("STOR z.bin"), 0) << "nothing after a lost connection";
         }},
        {"no_reply_after_the_data",
         EServer::kScripted,
         {"--mute-after", "quiet.bin"},
         QuietAfter,
         "",
         false,
         false,
         ETransferResult::kTerminated,
         std::string(g_strTerminated) + "\nFile 1: " + kStoppedResponding,
         1,
         0,
         ShortLimits,
         [](const CFtpTestServer& server, const CRecordedEvents&) {
             // Confirms that the server really withheld its reply after this file.
             EXPECT_EQ(server.CountLog("MUTE quiet.bin"), 1);
             EXPECT_EQ(server.CountLog("STOR z.bin"), 0);
         }},
        {"no_greeting",
         EServer::kScripted,
         {"--silent"},
         TwoFiles,
         "",
         false,
         false,
         ETransferResult::kTerminated,
         std::string(g_strTerminated) + "\n" + kStoppedResponding,
         0,
         0,
         ShortLimits},
        {"store_cut_short_yet_confirmed",
         EServer::kScripted,
         {"--cut-name", "cut.bin", "--cut-to", "1000"},
         CutBetween,
         "",
         false,
         false,
         ETransferResult::kIncomplete,
         IncompleteText(1, 3),
         1,
         0,
         {},
         [](const CFtpTestServer& server, const CRecordedEvents& events) {
             EXPECT_EQ(server.CountLog("CUT cut.bin"), 1);
             // The server confirmed the store, so the loss can only come to light by comparing the
             // size it holds with the local one.
             EXPECT_TRUE(events.ShowedWith({kFailed, "cut.bin", "holds 1000 of its 70000 bytes"}));
         }},
        {"names_with_line_breaks_fail_alone",
         EServer::kScripted,
         {},
         LineBreaksBetween,
         "",
         false,
         false,
         ETransferResult::kIncomplete,
         IncompleteText(2, 4),
         2,
         0,
         {},
         [](const CFtpTestServer& server, const CRecordedEvents& events) {
             // Files 1 and 2 each get their own error, matching the row's count of 2 failures
             // among 4 files.
             EXPECT_TRUE(events.ShowedWith({kFailed, "line break"}));
             EXPECT_TRUE(events.ShowedWith({"File 2 transfer error [", "line break"}));
             // Still the first control connection: a name that cannot be sent must not cost the
             // session.
             EXPECT_EQ(server.CountLog("CONNECT"), 1);
             // Neither name may reach the server even in part; "STOR b" is what a name cut at its
             // line break would leave in the log.
             for (const std::string& line : server.LogLines())
                 EXPECT_FALSE(line.starts_with("STOR b") || line.starts_with("STOR c")) << line;
         }},
        {"connection_dropped_inside_a_file",
         EServer::kScripted,
         {"--drop-name", "big.bin", "--drop-after", "1000000"},
         DroppedInside,
         "",
         false,
         false,
         ETransferResult::kTerminated,
         std::string(g_strTerminated) + "\nFile 1: ",
         1,
         0,
         {},
         [](const CFtpTestServer& server, const CRecordedEvents& events) {
             // A lost connection must not be followed by the line that announces success.
             EXPECT_FALSE(events.Showed(g_strTransferComplete));
             EXPECT_EQ(server.CountLog("STOR z.bin"), 0) << "nothing after a lost connection";
             EXPECT_EQ(server.CountLog("CONNECT"), 1) << "no silent new login";
         }},
        // This server refuses a login or a data connection without TLS.
        {"tls_with_verified_certificate",
         EServer::kVsftpdTls,
         {},
         GalleryFolder,
         "pub",
         false,
         true,
         ETransferResult::kComplete,
         g_strTransferComplete,
         0,
         1},
        {"tls_certificate_not_trusted",
         EServer::kVsftpdTls,
         {},
         TwoFiles,
         "",
         false,
         false,
         ETransferResult::kTerminated,
         std::string(g_strTerminated) + "\n",
         0,
         0,
         [](CTransferRequest&, CFtpSessionSettings& s) {
             // Same folder, another authority: the server's certificate is unchanged, but the file
             // to check it against no longer matches.
             s.m_strCaFile = fs::path(s.m_strCaFile).parent_path() / "other-ca.pem";
         },
         [](const CFtpTestServer& server, const CRecordedEvents& events) {
             // The check has to fail before the login, so the server's log must hold no PASS
             // command.
             EXPECT_EQ(server.VsftpdLog().find("\"PASS"), std::string::npos)
                 << "the password never left";
             // Rules out that the upload ended for some other reason, such as a server that could
             // not be reached.
             EXPECT_NE(events.m_arrStatus.back().find("certificate"), std::string::npos)
                 << events.m_arrStatus.back();
         }},
        {"active_mode_refused_goes_passive",
         EServer::kScripted,
         {"--refuse-active"},
         TwoFiles,
         "",
         false,
         false,
         ETransferResult::kComplete,
         g_strTransferComplete,
         0,
         0,
         {},
         [](const CFtpTestServer& server, const CRecordedEvents& events) {
             EXPECT_TRUE(events.Showed(g_strPassiveMode));
             // At least one PORT shows that active mode was tried first; the single CONNECT below
             // shows that the change to passive kept the control connection.
             EXPECT_GE(server.CountLog("PORT"), 1);
             EXPECT_EQ(server.CountLog("CONNECT"), 1);
         }},
        {"active_data_connection_unreachable_goes_passive",
         EServer::kScripted,
         {"--unreachable-active", "--closed-port", std::to_string(ClosedPort())},
         TwoFiles,
         "",
         false,
         false,
         ETransferResult::kComplete,
         g_strTransferComplete,
         0,
         0,
         {},
         [](const CFtpTestServer& server, const CRecordedEvents& events) {
             // Here the server accepts the PORT command and the data connection is what fails, so
             // the change to passive must come from that failure too.
             EXPECT_TRUE(events.Showed(g_strPassiveMode));
             EXPECT_EQ(server.CountLog("CONNECT"), 1);
         }},
    };
    return cases;
}

// Shares one set of test certificates among all rows, because making them anew for each row would
// repeat the same work.
class TransferTable : public testing::TestWithParam<CTransferCase> {
  protected:
    // GoogleTest calls this once before the suite's first row and TearDownTestSuite once after its
    // last, so the folder outlives every server that uses it.
    static void SetUpTestSuite() {
        s_pCertificates = new CScratchFolder;
        MakeTestCertificates(s_pCertificates->Path());
    }
    static void TearDownTestSuite() {
        delete s_pCertificates;
        // Leaves no dangling pointer behind, should the suite be set up again in the same process.
        s_pCertificates = nullptr;
    }
    static CScratchFolder* s_pCertificates;
};
CScratchFolder* TransferTable::s_pCertificates = nullptr;

// Runs one row: prepare folder, server and request, upload under a watchdog, then compare outcome,
// events and the server's files with the row. The checks made for every row come first, the row's
// own m_fnCheck last.
TEST_P(TransferTable, Uploads) {
    const CTransferCase& row = GetParam();
    CScratchFolder scratch;
    // The blank in the folder's name is deliberate: local paths with blanks pass through every
    // row.
    const std::string folder = scratch.Path("local folder");
    fs::create_directories(folder);
    const std::vector<std::string> expected = row.m_fnFolder(folder);

    std::unique_ptr<CFtpTestServer> server;
    CTransferRequest request;
    CFtpSessionSettings settings;
    // Given to every row, though it matters only with TLS; tls_certificate_not_trusted replaces it
    // through m_fnAdjust.
    settings.m_strCaFile = s_pCertificates->Path("ca.pem");
    settings.m_nAcceptTimeoutMs = 2000;
    const std::string certs = s_pCertificates->Path();
    switch (row.m_eServer) {
    case EServer::kVsftpd:
    case EServer::kVsftpdTls:
        // The same server with or without TLS: an empty certificate folder means plain FTP.
        server = CFtpTestServer::StartVsftpd(scratch.Path(),
                                             row.m_eServer == EServer::kVsftpdTls ? certs : "");
        request.m_strLogin = "anonymous";
        break;
    case EServer::kScripted:
        server = CFtpTestServer::StartScripted(scratch.Path(), row.m_arrServerOptions);
        // The login the scripted server accepts; refused_login spoils the password afterwards in
        // m_fnAdjust.
        request.m_strLogin = "alice";
        request.m_strPassword = "secret";
        break;
    }
    if (row.m_bPreCreate)
        fs::create_directories(server->Root() + "/" + row.m_strSubfolder);
    request.m_strUploadFolder = folder;
    request.m_strServer = server->Address();
    request.m_strSubfolder = row.m_strSubfolder;
    // Comes after all fields are set; run any earlier, its changes would be overwritten.
    if (row.m_fnAdjust)
        row.m_fnAdjust(request, settings);

    CRecordedEvents events;
    events.m_bAnswerYes = row.m_bAnswerYes;
    // Should an upload hang, this cancels it well after any limit: the row then fails on its
    // final status instead of hanging the test.
    std::atomic<bool> cancel = false;
    // Guards done, which this thread sets and the watchdog reads. cancel is atomic because the
    // upload reads it without taking the lock.
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    std::thread watchdog([&] {
        std::unique_lock lock(mutex);
        // With the condition, wait_for returns at once if done is already set and sleeps on after
        // a false wake-up. It gives false only when 120 seconds have passed and the upload has not
        // ended.
        if (!ended.wait_for(lock, std::chrono::seconds(120), [&] { return done; }))
            cancel = true;
    });
    const CTransferOutcome outcome =
        Transfer(request, settings, events, [&] { return cancel.load(); });
    {
        std::lock_guard lock(mutex);
        // Set under the lock, so the change cannot fall between the watchdog's check and its going
        // to sleep, where the notification would be lost.
        done = true;
    }
    ended.notify_one();
    // Must come before the function can return: the thread uses local variables, and destroying a
    // thread that is still joinable ends the program.
    watchdog.join();
    EXPECT_FALSE(cancel.load()) << "the upload hung until the watchdog cancelled it";

    EXPECT_EQ(outcome.m_eResult, row.m_eResult);
    EXPECT_EQ(outcome.m_nFailed, row.m_nFailed);
    EXPECT_EQ(events.m_nAsked, row.m_nAsked);
    EXPECT_TRUE(request.m_strPassword.empty()) << "the password does not outlive the upload";
    ASSERT_FALSE(events.m_arrStatus.empty());
    EXPECT_EQ(events.m_arrStatus.front(), g_strConnecting);
    const std::string& last = events.m_arrStatus.back();
    if (row.m_strFinalStatus.ends_with('\n') || row.m_strFinalStatus.ends_with(": ")) {
        // The size check demands a reason after the fixed beginning, so a bare "terminated" line
        // does not pass.
        EXPECT_TRUE(last.starts_with(row.m_strFinalStatus) &&
                    last.size() > row.m_strFinalStatus.size())
            << last;
    } else {
        EXPECT_EQ(last, row.m_strFinalStatus);
    }
    // Guards the next line, where size() - 2 on an unsigned number would wrap round if there were
    // a single status line.
    ASSERT_GE(events.m_arrStatus.size(), 2u);
    // The order at the end is fixed: first the line about disconnecting, then the result as the
    // last line.
    EXPECT_EQ(events.m_arrStatus[events.m_arrStatus.size() - 2], g_strDisconnect);
    // Once for every row, also where no connection was ever made.
    EXPECT_EQ(events.m_nDisconnected, 1);

    const std::string remote =
        server->Root() + (row.m_strSubfolder.empty() ? "" : "/" + row.m_strSubfolder);
    EXPECT_EQ(outcome.m_arrFailedFiles.size(), static_cast<std::size_t>(row.m_nFailed));
    if (row.m_eResult == ETransferResult::kComplete ||
        row.m_eResult == ETransferResult::kIncomplete) {
        // For one_file_refused_by_server this is 2 + 1 = 3. The progress must then start at (0, 3)
        // and end at (2, 3).
        const int count = static_cast<int>(expected.size()) + row.m_nFailed;
        ASSERT_FALSE(events.m_arrProgress.empty());
        EXPECT_EQ(events.m_arrProgress.front(), std::make_pair(0, count));
        EXPECT_EQ(events.m_arrProgress.back(), std::make_pair(count - row.m_nFailed, count))
            << "at the end, the bar shows the files that arrived";
        // Failed files are included here, unlike in the final progress position.
        EXPECT_EQ(outcome.m_nFiles, count);
        // A failed file may leave part of itself on the server.
        const std::vector<std::string>& failed = outcome.m_arrFailedFiles;
        const std::string leftover = "unexpected: ";
        // A difference is forgiven only if it is an unexpected file whose name is among the failed
        // ones: "unexpected: cut.bin" passes because cut.bin failed. A missing or differing file
        // that should have arrived is still reported.
        for (const std::string& difference : CompareUpload(folder, expected, remote))
            if (!difference.starts_with(leftover) ||
                std::find(failed.begin(), failed.end(), difference.substr(leftover.size())) ==
                    failed.end())
                ADD_FAILURE() << difference;
    } else if (row.m_eResult != ETransferResult::kTerminated || row.m_nFailed == 0) {
        // Reached when the subfolder was not made or the upload ended before a file failed. A
        // missing folder is fine, and it has to be tested first, because is_empty throws on a path
        // that does not exist. Uploads lost inside a file are left out, as earlier files may have
        // arrived.
        EXPECT_FALSE(fs::exists(remote) && !fs::is_empty(remote)) << "nothing uploaded";
    }
    if (row.m_eServer == EServer::kScripted && row.m_eResult != ETransferResult::kTerminated) {
        EXPECT_EQ(server->CountLog("CONNECT"), 1) << "one control connection";
    }
    // Encryption is told once, after the login, as libcurl saw the connection.
    if (events.Showed(g_strConnected))
        EXPECT_EQ(events.m_arrEncrypted,
                  std::vector<EEncryption>{row.m_eServer == EServer::kVsftpdTls
                                               ? EEncryption::kTls
                                               : EEncryption::kNone});
    else
        EXPECT_TRUE(events.m_arrEncrypted.empty());
    // An empty std::function throws when called, so rows without a check of their own are passed
    // over.
    if (row.m_fnCheck)
        row.m_fnCheck(*server, events);
}

// The certificates both the dialog and the command line trust besides the system's.
TEST(TrustedCertificates, FromTheEnvironment) {
    // One combination of the two variables and the file that must come out of it. nullptr removes
    // the variable, while "" sets it to nothing; the last row shows that an empty first variable
    // gives way to the second.
    struct CCase {
        const char* m_szOwn;     // GALVISTA_FTP_CA_FILE, nullptr: unset
        const char* m_szOpenSsl; // SSL_CERT_FILE
        std::string m_strFile;
    };
    const CCase cases[] = {
        {nullptr, nullptr, ""},
        {"/etc/own.pem", nullptr, "/etc/own.pem"},
        {nullptr, "/etc/ssl.pem", "/etc/ssl.pem"},
        {"/etc/own.pem", "/etc/ssl.pem", "/etc/own.pem"},
        {"", "/etc/ssl.pem", "/etc/ssl.pem"},
    };
    for (const CCase& row : cases) {
        // Both variables are set or removed for every row, so neither the row before nor the
        // caller's environment can show through.
        for (auto [variable, value] : {std::pair{"GALVISTA_FTP_CA_FILE", row.m_szOwn},
                                       std::pair{"SSL_CERT_FILE", row.m_szOpenSsl}}) {
            if (value)
                ::setenv(variable, value, 1);
            else
                ::unsetenv(variable);
        }
        EXPECT_EQ(TrustedCaFileFromEnvironment(), row.m_strFile)
            << (row.m_szOwn ? row.m_szOwn : "unset") << ", "
            << (row.m_szOpenSsl ? row.m_szOpenSsl : "unset");
    }
    ::unsetenv("GALVISTA_FTP_CA_FILE");
    ::unsetenv("SSL_CERT_FILE");
}

INSTANTIATE_TEST_SUITE_P(Skyferry, TransferTable, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<CTransferCase>& info) {
                             return std::string(info.param.m_szName);
                         });

// The error line names the file as the server would see it: counted from 0, subfolder and
// remote path after the server, the server as typed with its scheme once.
TEST(TransferTexts, FileLines) {
    // The index counts from 0 but the text from 1, so index 0 reads as 1 file.
    EXPECT_EQ(FileDoneText(0, 5), "Transfered 1 file(s) to 5");
    const struct {
        const char* m_szServer;
        const char* m_szShown;
    } servers[] = {
        {"ftp.example.com", "ftp://ftp.example.com"},
        {"ftp.example.com:2121", "ftp://ftp.example.com:2121"},
        {"ftp://ftp.example.com", "ftp://ftp.example.com"},
        {"ftps://ftp.example.com:990", "ftps://ftp.example.com:990"},
        {"sftp://ftp.example.com", "sftp://ftp.example.com"},
        {"sftp://[2001:db8::1]:2222/", "sftp://[2001:db8::1]:2222"},
    };
    for (const auto& server : servers)
        EXPECT_EQ(FileErrorText(3, "/home/u/gallery/a b.jpg", server.m_szServer, "www",
                                "sources/a b.jpg"),
                  std::string("File 3 transfer error [/home/u/gallery/a b.jpg \nto ") +
                      server.m_szShown + "/www/sources/a b.jpg]")
            << server.m_szServer;
}

// The highest resident size so far, which Linux gives in kilobytes. It never falls, so the
// difference between two calls is how far the peak rose in between.
long PeakMemoryKb() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A 2 GB file goes up in pieces: the process's peak memory stays where it was.
TEST(TransferLargeFile, SparseTwoGigabytesStreamed) {
    CScratchFolder scratch;
    const std::string folder = scratch.Path("big");
    fs::create_directories(folder);
    // 2147483648 bytes, one more than a signed 32-bit number can hold, so a size kept in an int
    // anywhere on the way would show. The cast comes before the shift for the same reason.
    constexpr off_t kSize = off_t(2) << 30;
    {
        const int fd = ::open((folder + "/sparse.bin").c_str(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(fd, 0);
        // The file takes up almost no disk space and reads as zeros, which the sink's "zero"
        // confirms at the end.
        ASSERT_EQ(::ftruncate(fd, kSize), 0);
        ::close(fd);
    }
    // For this name the server leaves a short summary in a .sink file, which is read below, so
    // there is no second copy of 2 GB to compare.
    auto server = CFtpTestServer::StartScripted(scratch.Path(), {"--sink-name", "sparse.bin"});
    CTransferRequest request{folder, server->Address(), "alice", "secret", "", false};
    CRecordedEvents events;
    std::atomic<bool> cancel = false;
    // Taken after the server has started, so that the preparations do not count towards the
    // upload.
    const long before = PeakMemoryKb();
    const CTransferOutcome outcome = Transfer(request, {}, events, [&] { return cancel.load(); });
    EXPECT_EQ(outcome.m_eResult, ETransferResult::kComplete) << events.m_arrStatus.back();
    // 64 * 1024 kB is 64 MB, a small part of the 2 GB that a file held in memory would need.
    EXPECT_LT(PeakMemoryKb() - before, 64 * 1024) << "kB more at the peak";
    // Ends the server before its summary is read.
    server.reset();
    std::ifstream sink(scratch.Path("scripted-root/sparse.bin.sink"));
    std::string count, kind;
    sink >> count >> kind;
    // Compared as text, so a count that was cut or wrapped cannot pass.
    EXPECT_EQ(count, std::to_string(kSize));
    EXPECT_EQ(kind, "zero");
}

// Cancelling ends a running upload and reports it like a lost connection.
TEST(TransferCancel, StopsBeforeTheNextFile) {
    CScratchFolder scratch;
    const std::string folder = scratch.Path("local");
    TwoFiles(folder);
    auto server = CFtpTestServer::StartVsftpd(scratch.Path());
    CTransferRequest request{folder, server->Address(), "anonymous", "", "", false};
    // Already set when Transfer starts, so not even the first file may arrive; the empty root
    // below checks this.
    std::atomic<bool> cancel = true;
    CRecordedEvents events;
    const CTransferOutcome outcome = Transfer(request, {}, events, [&] { return cancel.load(); });
    EXPECT_EQ(outcome.m_eResult, ETransferResult::kTerminated);
    EXPECT_TRUE(fs::is_empty(server->Root()));
}

} // namespace
