// SPDX-License-Identifier: GPL-3.0-or-later
// Uploads that send only what changed, against real servers on 127.0.0.1: the scripted FTP
// server (its log names every file stored, in order) and OpenSSH's sshd for SFTP.
#include "ftp/transfer.h"
#include "ftp/upload_manifest.h"
#include "ftp_test_servers.h"
#include "recorded_events.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// A small gallery: pictures in the pages folder, a page beside them, the main page.
const std::vector<std::string> kGallery = {"sources/p1.jpg", "sources/p2.jpg", "sources/page1.htm",
                                           "default.htm"};

// Size and seed both grow with the index, so no two files are alike: with seed 1, p1.jpg gets 3000
// bytes from seed 1 and default.htm, at index 3, gets 3300 bytes from seed 4.
void WriteGallery(const std::string& folder, unsigned seed) {
    for (std::size_t i = 0; i < kGallery.size(); ++i)
        WriteTestFile(folder + "/" + kGallery[i], 3000 + 100 * i, seed + static_cast<unsigned>(i));
}

// Runs one whole upload and returns its outcome, while the caller's events keep the status lines.
// Only the login "alice", the scripted server's, gets a password; the anonymous and SSH logins go
// with an empty one.
CTransferOutcome Upload(const std::string& folder, const std::string& server,
                        const std::string& login, const std::string& subfolder,
                        const CFtpSessionSettings& settings, CRecordedEvents& events,
                        bool changedOnly = true) {
    // Built anew for every call: Transfer empties the password in the request it is given, as the
    // transfer tests check, so a request kept for a second upload would have none.
    CTransferRequest request{folder,    server, login,      login == "alice" ? "secret" : "",
                             subfolder, true,   changedOnly};
    // The callback never asks for a cancel, so these uploads end by themselves or through the
    // server.
    return Transfer(request, settings, events, [] { return false; });
}

// The files the scripted server stored from log line `from` on, the record left out.
std::vector<std::string> Stored(const CFtpTestServer& server, std::size_t from) {
    std::vector<std::string> names;
    // One copy of the log is taken and walked, so the bounds and the lines belong to the same
    // moment.
    const std::vector<std::string> lines = server.LogLines();
    for (std::size_t i = from; i < lines.size(); ++i)
        if (lines[i].starts_with("STOR ") && lines[i] != std::string("STOR ") + g_strUploadManifest)
            names.push_back(lines[i].substr(5));
    // The names come without their folder, as the log has them: "STOR p1.jpg" gives "p1.jpg" for
    // sources/p1.jpg, because substr(5) drops "STOR " with its blank. Expected lists must be
    // written the same way.
    return names;
}

// One row of SyncTable: what happens between two uploads, and what the second one must then do.
// The stores are bare file names but the deletions are paths below the subfolder, since the first
// are compared with the server's log and the second with the status lines.
struct CSyncCase {
    const char* m_szName;
    // Changes the folder (and the server's root) between the first and second upload.
    std::function<void(const std::string& folder, const std::string& remote)> m_fnChange;
    std::vector<std::string> m_arrSent; // the second upload's stores, in order
    std::vector<std::string> m_arrGone; // remote paths the second upload deletes
    // Whether the second upload must show g_strDamagedRecord; rows that leave it out also check
    // that the line does not appear.
    bool m_bDamaged = false;
};

// This computer's copies of the records it wrote.
void RemoveRecordCopies(const std::string& folder) {
    // Looks at the top level of the folder only. The "-" after the record's name keeps a file with
    // exactly that name out of the match.
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().starts_with(std::string(g_strUploadManifest) + "-"))
            fs::remove(entry.path());
}

// The same bytes written again: a new time, no new content.
void Rewrite(const std::string& path) {
    std::string bytes;
    {
        // The inner block closes the file before it is removed and written again.
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    fs::remove(path);
    // The unnamed stream is closed at the end of this statement, so the bytes are in the file when
    // the function returns.
    std::ofstream(path, std::ios::binary) << bytes;
}

// Built on the first call and kept until the program ends, so the reference stays valid. Each
// row's name becomes part of a test name, which GoogleTest wants unique and made of letters,
// digits and underscores.
const std::vector<CSyncCase>& SyncCases() {
    static const std::vector<CSyncCase> cases = {
        {"nothing_changed", [](const std::string&, const std::string&) {}, {}, {}},
        // As an update leaves it: one picture and the pages new, another picture rewritten
        // with the same bytes.
        {"one_picture_changed",
         [](const std::string& folder, const std::string&) {
             // The new sizes differ from those WriteGallery gave with seed 1: p1.jpg goes from
             // 3000 to 3500 bytes, page1.htm from 3200 to 3300 and default.htm from 3300 to 3100.
             WriteTestFile(folder + "/sources/p1.jpg", 3500, 50);
             WriteTestFile(folder + "/sources/page1.htm", 3300, 51);
             WriteTestFile(folder + "/default.htm", 3100, 52);
             // p2.jpg is missing from the expected stores below, so a new file time alone must not
             // cause a send; the content has to decide.
             Rewrite(folder + "/sources/p2.jpg");
         },
         {"p1.jpg", "page1.htm", "default.htm"},
         {}},
        {"one_picture_removed",
         [](const std::string& folder, const std::string&) {
             // Nothing is stored in this row, yet one file is deleted: the removal alone must be
             // enough to make the second upload act.
             fs::remove(folder + "/sources/p2.jpg");
         },
         {},
         {"sources/p2.jpg"}},
        // With no copy of the last record at home (another computer, say), nothing is known.
        {"damaged_record_sends_everything",
         [](const std::string& folder, const std::string& remote) {
             // Both sources of knowledge go: the server's record is overwritten with a broken one
             // and the copies at home are removed. If the copies stayed, this would be the next
             // row's situation, where nothing is sent again.
             std::ofstream(remote + "/" + g_strUploadManifest) << "galvista-upload 1\n12 0 - x";
             RemoveRecordCopies(folder);
         },
         {"p1.jpg", "p2.jpg", "page1.htm", "default.htm"},
         {},
         true},
        // The copy at home says what the last upload left there.
        {"damaged_record_copy_believed",
         [](const std::string& folder, const std::string& remote) {
             // The copies at home stay this time. The expected result, no stores and one deletion,
             // can only come from knowing what the first upload sent.
             std::ofstream(remote + "/" + g_strUploadManifest) << "galvista-upload 1\n12 0 - x";
             fs::remove(folder + "/sources/p2.jpg");
         },
         {},
         {"sources/p2.jpg"}},
        {"missing_record_sends_everything",
         [](const std::string&, const std::string& remote) {
             // The copies at home stay here too, yet everything is sent: with no record on the
             // server, the copy is not relied on. Nor is a missing record reported as damaged,
             // since m_bDamaged keeps its default.
             fs::remove(remote + "/" + g_strUploadManifest);
         },
         {"p1.jpg", "p2.jpg", "page1.htm", "default.htm"},
         {}},
    };
    return cases;
}

class SyncTable : public testing::TestWithParam<CSyncCase> {};

// Three uploads to one server: the first fills it, the second follows the row's change, the third
// must find nothing to do. The server's log and root folder carry over from one to the next, so
// the order of the steps matters.
TEST_P(SyncTable, SecondUploadSendsWhatChanged) {
    const CSyncCase& row = GetParam();
    CScratchFolder scratch;
    const std::string folder = scratch.Path("gallery");
    WriteGallery(folder, 1);
    auto server = CFtpTestServer::StartScripted(scratch.Path(), {});
    const std::string remote = server->Root() + "/www";
    WriteTestFile(remote + "/foreign.txt", 10, 9); // someone else's: never touched
    // This one lies in a folder the upload itself uses, so deletions have to go by what was
    // uploaded before and not by what the folder on the server holds.
    WriteTestFile(remote + "/sources/p9.jpg", 10, 9);
    CRecordedEvents first;
    // Stops the row at once on failure, because the change and the later uploads mean nothing
    // without a complete first one.
    ASSERT_EQ(Upload(folder, server->Address(), "alice", "www", {}, first).m_eResult,
              ETransferResult::kComplete)
        << first.m_arrStatus.back();
    EXPECT_EQ(Stored(*server, 0),
              (std::vector<std::string>{"p1.jpg", "p2.jpg", "page1.htm", "default.htm"}))
        << "pictures, then the pages, the main page last";

    row.m_fnChange(folder, remote);
    // The log's length just before the second upload, so that Stored starts at that upload's first
    // line and leaves out the first one's stores.
    const std::size_t logged = server->LogLines().size();
    CRecordedEvents second;
    const CTransferOutcome outcome = Upload(folder, server->Address(), "alice", "www", {}, second);
    EXPECT_EQ(outcome.m_eResult, ETransferResult::kComplete) << second.m_arrStatus.back();
    EXPECT_EQ(Stored(*server, logged), row.m_arrSent);
    const int count = static_cast<int>(row.m_arrSent.size());
    // m_nFiles counts what this upload had to send, not the size of the gallery: 3 for
    // one_picture_changed, 0 for nothing_changed.
    EXPECT_EQ(outcome.m_nFiles, count);
    // Position and range both end at the number sent. With nothing to send, a step of (0, 0) is
    // still expected.
    EXPECT_EQ(second.m_arrProgress.back(), std::make_pair(count, count));
    if (count > 0) {
        // FileDoneText counts from 0, so the last of 3 files is FileDoneText(2, 3).
        EXPECT_TRUE(second.Showed(FileDoneText(count - 1, count)));
    }
    EXPECT_EQ(second.Showed(g_strDamagedRecord), row.m_bDamaged);
    for (const std::string& gone : row.m_arrGone)
        EXPECT_TRUE(second.Showed(DeletedText(gone))) << gone;
    EXPECT_EQ(outcome.m_nDeleted, static_cast<int>(row.m_arrGone.size()));

    // The names that must now be on the server: the gallery files still present here, as a row may
    // have removed one, and the two foreign ones.
    std::vector<std::string> local;
    for (const std::string& name : kGallery)
        if (fs::exists(folder + "/" + name))
            local.push_back(name);
    local.insert(local.end(), {"foreign.txt", "sources/p9.jpg"});
    // CompareUpload checks the server against the local folder, so the foreign files are copied
    // here for the comparison. An empty result means no difference.
    fs::copy(remote + "/foreign.txt", folder + "/foreign.txt");
    fs::copy(remote + "/sources/p9.jpg", folder + "/sources/p9.jpg");
    EXPECT_EQ(CompareUpload(folder, local, remote), std::vector<std::string>{});

    // And once more: nothing left to do.
    const std::size_t before = server->LogLines().size();
    // The borrowed copies must go before the third upload, which would otherwise find two new
    // files to send.
    fs::remove(folder + "/foreign.txt");
    fs::remove(folder + "/sources/p9.jpg");
    CRecordedEvents third;
    EXPECT_EQ(Upload(folder, server->Address(), "alice", "www", {}, third).m_nFiles, 0);
    const std::vector<std::string> lines = server->LogLines();
    // Counts the raw STOR lines instead of calling Stored, which leaves the record out: here a
    // rewritten record would be a failure too.
    EXPECT_EQ(std::count_if(lines.begin() + static_cast<std::ptrdiff_t>(before), lines.end(),
                            [](const std::string& line) { return line.starts_with("STOR "); }),
              0)
        << "not even the record";
}

INSTANTIATE_TEST_SUITE_P(Skyferry, SyncTable, testing::ValuesIn(SyncCases()),
                         [](const testing::TestParamInfo<CSyncCase>& info) {
                             return std::string(info.param.m_szName);
                         });

// A connection lost half way: the next upload sends what did not arrive and deletes what was
// sent then and is gone since, though no finished upload ever listed it.
TEST(SyncInterrupted, NextUploadCompletesTheWork) {
    CScratchFolder scratch;
    const std::string folder = scratch.Path("gallery");
    WriteTestFile(folder + "/sources/a.jpg", 2000, 1);
    // 4 << 20 is 4194304 bytes, so a connection dropped after 1000000 is lost well inside this
    // file, with a.jpg already sent.
    WriteTestFile(folder + "/sources/big.jpg", 4 << 20, 2);
    WriteTestFile(folder + "/default.htm", 2000, 3);
    CRecordedEvents first;
    {
        // The inner block ends the first server's life before the second one starts in the same
        // scratch folder.
        auto server = CFtpTestServer::StartScripted(
            scratch.Path(), {"--drop-name", "big.jpg", "--drop-after", "1000000"});
        EXPECT_EQ(Upload(folder, server->Address(), "alice", "", {}, first).m_eResult,
                  ETransferResult::kTerminated);
        EXPECT_EQ(server->CountLog("DROP big.jpg"), 1);
        EXPECT_EQ(server->CountLog("STOR default.htm"), 0) << "the main page goes last";
    }
    // Proves that a.jpg arrived before the connection was lost; otherwise its deletion later on
    // would show nothing.
    ASSERT_TRUE(fs::exists(scratch.Path("scripted-root/sources/a.jpg")));
    fs::remove(folder + "/sources/a.jpg");
    // Clears away the first server's port file, so that no old one lies there when the second
    // server starts.
    fs::remove(scratch.Path("scripted.port"));
    auto server = CFtpTestServer::StartScripted(scratch.Path(), {});
    CRecordedEvents second;
    const CTransferOutcome outcome = Upload(folder, server->Address(), "alice", "", {}, second);
    EXPECT_EQ(outcome.m_eResult, ETransferResult::kComplete) << second.m_arrStatus.back();
    EXPECT_TRUE(second.Showed(DeletedText("sources/a.jpg")));
    // The part of big.jpg left by the lost connection must have been replaced by the whole file,
    // and a.jpg must be gone.
    EXPECT_EQ(CompareUpload(folder, {"sources/big.jpg", "default.htm"}, server->Root()),
              std::vector<std::string>{});
}

// A subfolder several levels deep that does not exist is made level by level.
TEST(SubfolderLevels, CreatedOneAfterTheOther) {
    CScratchFolder scratch;
    const std::string folder = scratch.Path("gallery");
    WriteGallery(folder, 1);
    auto server = CFtpTestServer::StartVsftpd(scratch.Path());
    // m_bAnswerYes stays false, so the three levels have to be made without depending on a yes
    // from the user.
    CRecordedEvents events;
    const CTransferOutcome outcome =
        Upload(folder, server->Address(), "anonymous", "site/gallery/2024", {}, events);
    EXPECT_EQ(outcome.m_eResult, ETransferResult::kComplete) << events.m_arrStatus.back();
    EXPECT_EQ(CompareUpload(folder, kGallery, server->Root() + "/site/gallery/2024"),
              std::vector<std::string>{});
}

// What known_hosts holds before the upload: no entry written, a key other than the server's, or
// the server's own.
enum class EKnownHost { kNone, kOther, kServers };

struct CHostKeyCase {
    const char* m_szName;
    EKnownHost m_eKnown;
    ETransferResult m_eResult;
    const char* m_szWhy; // in the final status with the fingerprint; empty when accepted
};

class SftpHostKey : public testing::TestWithParam<CHostKeyCase> {};

// The host key decides before anything is sent: only one known_hosts lists passes.
TEST_P(SftpHostKey, CheckedAgainstKnownHosts) {
    const CHostKeyCase& row = GetParam();
    CScratchFolder scratch;
    const std::string folder = scratch.Path("gallery");
    WriteGallery(folder, 1);
    auto server = CSshTestServer::Start(scratch.Path());
    // The argument asks for a wrong key, so it is true for kOther only. For kNone nothing is
    // written at all.
    if (row.m_eKnown != EKnownHost::kNone)
        server->WriteKnownHosts(row.m_eKnown == EKnownHost::kOther);
    CFtpSessionSettings settings;
    settings.m_strSshFolder = server->SshFolder();
    CRecordedEvents events;
    const CTransferOutcome outcome =
        Upload(folder, server->Address(), server->Login(), "site/gallery", settings, events);
    EXPECT_EQ(outcome.m_eResult, row.m_eResult) << events.m_arrStatus.back();
    const std::string remote = server->Root() + "/site/gallery";
    if (row.m_eResult == ETransferResult::kComplete) {
        // Exactly one report, and it must say SSH.
        EXPECT_EQ(events.m_arrEncrypted, std::vector<EEncryption>{EEncryption::kSsh});
        EXPECT_EQ(CompareUpload(folder, kGallery, remote), std::vector<std::string>{});
    } else {
        const std::string& last = events.m_arrStatus.back();
        EXPECT_TRUE(last.starts_with(g_strTerminated)) << last;
        // The refusal must name the key's fingerprint as well as the reason, so a user can compare
        // it with the real server's.
        EXPECT_NE(last.find(server->HostKeyFingerprint()), std::string::npos) << last;
        EXPECT_NE(last.find(row.m_szWhy), std::string::npos) << last;
        // Not even the first level of "site/gallery" may have been made when the key is refused.
        EXPECT_TRUE(fs::is_empty(server->Root()));
    }
}

INSTANTIATE_TEST_SUITE_P(Skyferry, SftpHostKey,
                         testing::Values(CHostKeyCase{"unknown_key_refused", EKnownHost::kNone,
                                                      ETransferResult::kTerminated, "not known"},
                                         CHostKeyCase{"changed_key_refused", EKnownHost::kOther,
                                                      ETransferResult::kTerminated, "changed"},
                                         CHostKeyCase{"known_key_accepted", EKnownHost::kServers,
                                                      ETransferResult::kComplete, ""}),
                         [](const testing::TestParamInfo<CHostKeyCase>& info) {
                             return std::string(info.param.m_szName);
                         });

// The same record over SFTP: a changed picture goes alone, a removed one is deleted.
TEST(SftpSync, SendsWhatChangedAndDeletesWhatWent) {
    CScratchFolder scratch;
    const std::string folder = scratch.Path("gallery");
    WriteGallery(folder, 1);
    auto server = CSshTestServer::Start(scratch.Path());
    server->WriteKnownHosts(false);
    CFtpSessionSettings settings;
    settings.m_strSshFolder = server->SshFolder();
    const std::string remote = server->Root() + "/www";
    WriteTestFile(remote + "/foreign.txt", 10, 9);
    // Reads the gallery folder afresh on each call, so the same lambda serves for all three
    // uploads; only the events differ.
    const auto upload = [&](CRecordedEvents& events) {
        return Upload(folder, server->Address(), server->Login(), "www", settings, events);
    };
    CRecordedEvents first, second, third;
    // The four gallery files; the record that goes up with them is not counted.
    EXPECT_EQ(upload(first).m_nFiles, 4) << first.m_arrStatus.back();
    EXPECT_EQ(upload(second).m_nFiles, 0) << second.m_arrStatus.back();
    WriteTestFile(folder + "/sources/p1.jpg", 3500, 50);
    fs::remove(folder + "/sources/p2.jpg");
    const CTransferOutcome outcome = upload(third);
    EXPECT_EQ(outcome.m_eResult, ETransferResult::kComplete) << third.m_arrStatus.back();
    EXPECT_EQ(outcome.m_nFiles, 1);
    EXPECT_EQ(outcome.m_nDeleted, 1);
    EXPECT_TRUE(fs::exists(remote + "/foreign.txt"));
    // CompareUpload would report this file as unexpected, as it is not in the list; having
    // survived the upload, it can go.
    fs::remove(remote + "/foreign.txt");
    EXPECT_EQ(CompareUpload(folder, {"sources/p1.jpg", "sources/page1.htm", "default.htm"}, remote),
              std::vector<std::string>{});
}

} // namespace
