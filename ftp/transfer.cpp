// SPDX-License-Identifier: GPL-3.0-or-later
#include "ftp/transfer.h"

#include "ftp/earlier_record.h"
#include "ftp/upload_list.h"
#include "ftp/upload_plan.h"
#include "ftp/upload_record_copy.h"
#include "ftp/wipe.h"
#include "platform/files/fs_paths.h"
#include "platform/files/printable_name.h"

#include <filesystem>
#include <memory>
#include <set>
#include <string_view>
#include <unistd.h>

namespace {

// The end of an upload: the connection is closed first, then the final status is shown.
class CUploadRun {
  public:
    CUploadRun(ITransferEvents& events) : m_events(events) {}

    CTransferOutcome Finish(std::unique_ptr<CFtpSession>& session, ETransferResult result,
                            const std::string& status) {
        session.reset();
        m_events.SetStatus(g_strDisconnect);
        m_events.Disconnected();
        m_events.SetStatus(status);
        m_outcome.m_eResult = result;
        return m_outcome;
    }
    CTransferOutcome Terminate(std::unique_ptr<CFtpSession>& session, const std::string& why) {
        return Finish(session, ETransferResult::kTerminated,
                      why.empty() ? std::string(g_strTerminated)
                                  : g_strTerminated + ("\n" + PrintableName(why)));
    }

    CTransferOutcome m_outcome;

  private:
    ITransferEvents& m_events;
};

// Where the record goes: the server's folder, and this computer's copy in the upload folder.
struct CRecordPlace {
    std::string m_strUploadFolder;
    std::string m_strCopyName;
    std::set<std::string> m_setLocal; // the remote paths of the folder's files
    bool m_bToldTooLarge = false;
};

// Writes the record through a local file, as any file goes up, and then the copy of it. A
// record that would be too large for the next upload to read drops the files that are no
// longer in the folder, and is not written at all (which is said once, and is no failure of
// the upload) when even the folder's own do not fit.
EFtpOutcome WriteRecord(CFtpSession& session, CUploadManifest record, CRecordPlace& place,
                        ITransferEvents& events) {
    if (!FitUploadManifest(
            record, MaxUploadManifestEntries(place.m_setLocal.size()),
            [&place](const std::string& path) { return place.m_setLocal.contains(path); })) {
        if (!place.m_bToldTooLarge)
            events.SetStatus(g_strRecordNotWritten);
        place.m_bToldTooLarge = true;
        return EFtpOutcome::kOk;
    }
    const std::string text = FormatUploadManifest(record);
    std::error_code error;
    std::string path = std::filesystem::temp_directory_path(error).string();
    path += "/galvista-upload-XXXXXX";
    const int fd = ::mkstemp(path.data());
    if (fd < 0)
        return EFtpOutcome::kFailed;
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    const EFtpOutcome outcome =
        written ? session.PutFile(path, g_strUploadManifest) : EFtpOutcome::kFailed;
    RemoveFile(path);
    if (outcome == EFtpOutcome::kOk &&
        !WriteUploadRecordCopy(place.m_strUploadFolder, place.m_strCopyName, text))
        events.SetStatus("The copy of the record could not be kept in the folder as " +
                         place.m_strCopyName +
                         ": the next upload believes the server's record as it finds it");
    return outcome;
}

// Deletes a file the record lists and the folder no longer has, only when the server still
// holds the size that was sent: the record comes from the server, and a file of the same name
// that someone else put there is not this program's to delete.
EFtpOutcome DeleteGone(CFtpSession& session, const std::string& path, CUploadManifest& record,
                       CTransferOutcome& outcome, ITransferEvents& events) {
    const long long sent = record[path].m_nSize;
    ERemoteSize size = ERemoteSize::kRefused;
    long long bytes = -1;
    const EFtpOutcome asked = session.FileSize(path, size, bytes);
    if (asked == EFtpOutcome::kLost)
        return asked;
    std::string why;
    switch (asked == EFtpOutcome::kOk ? size : ERemoteSize::kRefused) {
    case ERemoteSize::kMissing: // gone already: nothing left to do
        record.erase(path);
        return EFtpOutcome::kOk;
    case ERemoteSize::kUnknown:
        record.erase(path);
        events.SetStatus(LeftOnServerText(
            path, "the server cannot tell its size, so it may not be the file that was sent"));
        return EFtpOutcome::kOk;
    case ERemoteSize::kRefused: // asked again next time
        events.SetStatus(LeftOnServerText(path, session.Error()));
        return EFtpOutcome::kOk;
    case ERemoteSize::kKnown:
        break;
    }
    if (bytes != sent) {
        record.erase(path);
        events.SetStatus(LeftOnServerText(
            path, "it holds " + std::to_string(bytes) + " bytes, not the " + std::to_string(sent) +
                      " that were sent; delete it by hand if it is yours"));
        return EFtpOutcome::kOk;
    }
    const EFtpOutcome deleted = session.DeleteFile(path);
    if (deleted == EFtpOutcome::kOk) {
        record.erase(path);
        ++outcome.m_nDeleted;
        events.SetStatus(DeletedText(path));
    } else if (deleted == EFtpOutcome::kFailed) {
        events.SetStatus(LeftOnServerText(path, "the server refused to delete it: " +
                                                    PrintableName(session.Error())));
    }
    return deleted;
}

// The server as the user typed it, as an address: a bare host is ftp, and the "/" an address
// may end with is the one the text puts after it.
std::string ServerAddress(std::string_view server) {
    if (server.find("://") == std::string_view::npos)
        return "ftp://" + std::string(server);
    if (server.ends_with('/'))
        server.remove_suffix(1);
    return std::string(server);
}

} // namespace

std::string PrintableStatus(const std::string& text) {
    std::string shown;
    for (std::size_t from = 0; from <= text.size();) {
        const std::size_t end = std::min(text.find('\n', from), text.size());
        if (from > 0)
            shown += '\n';
        shown += PrintableName(std::string_view(text).substr(from, end - from));
        from = end + 1;
    }
    return shown;
}

std::string DeletedText(const std::string& remotePath) {
    return "Deleted " + PrintableName(remotePath) + " from the server";
}

std::string LeftOnServerText(const std::string& remotePath, const std::string& why) {
    return "Left " + PrintableName(remotePath) + " on the server: " + PrintableName(why);
}

std::string RecordTooManyText(std::size_t maxEntries) {
    return "The record of earlier uploads on the server (.galvista-upload) lists more than " +
           std::to_string(maxEntries) +
           " files, far more than this folder explains: it is taken as damaged; every file is "
           "sent, none is deleted";
}

std::string FileDoneText(int index, int count) {
    return "Transfered " + std::to_string(index + 1) + " file(s) to " + std::to_string(count);
}

std::string IncompleteText(int failed, int count) {
    return "Transfer incomplete: " + std::to_string(failed) + " of " + std::to_string(count) +
           " files failed";
}

std::string FileErrorText(int index, const std::string& localPath, const std::string& server,
                          const std::string& subfolder, const std::string& remoteName) {
    return "File " + std::to_string(index) + " transfer error [" + PrintableName(localPath) +
           " \nto " + ServerAddress(server) + "/" + subfolder + "/" + PrintableName(remoteName) +
           "]";
}

CTransferOutcome Transfer(CTransferRequest& request, const CFtpSessionSettings& settings,
                          ITransferEvents& events, const std::function<bool()>& cancelled) {
    std::string password = std::move(request.m_strPassword);
    WipeString(request.m_strPassword);
    CUploadRun run(events);
    std::unique_ptr<CFtpSession> session;
    events.SetStatus(g_strConnecting);
    const std::optional<CFtpAddress> address = ParseFtpServer(request.m_strServer);
    if (!address) {
        WipeString(password);
        return run.Terminate(session, "Not a server name: \"" + request.m_strServer + "\"");
    }
    session = std::make_unique<CFtpSession>(*address, request.m_strLogin, settings, cancelled);
    if (session->Connect(password) != EFtpOutcome::kOk)
        return run.Terminate(session, session->Error());
    events.SetEncryption(session->Encryption());
    events.SetStatus(g_strConnected);

    if (!request.m_strSubfolder.empty()) {
        EFtpOutcome entered = session->EnterFolder(request.m_strSubfolder, false);
        if (entered == EFtpOutcome::kFailed) {
            if (!request.m_bCreateSubfolder && !events.AskCreateSubfolder())
                return run.Finish(session, ETransferResult::kNoSubfolder, g_strNoSubfolder);
            entered = session->EnterFolder(request.m_strSubfolder, true);
            if (entered == EFtpOutcome::kFailed)
                return run.Finish(session, ETransferResult::kCannotCreateSubfolder,
                                  g_strCannotCreateSubfolder);
        }
        if (entered == EFtpOutcome::kLost)
            return run.Terminate(session, session->Error());
    }

    const CUploadList list = ListUploadFiles(request.m_strUploadFolder);
    for (const CSkippedLink& link : list.m_arrSkipped) {
        events.SetStatus(SkippedLinkText(link));
        run.m_outcome.m_arrSkippedLinks.push_back(link.m_strLocalPath);
    }
    // Told once, whichever request found that active mode does not work here.
    bool passive = session->Passive();
    const auto notePassive = [&] {
        if (!passive && session->Passive())
            events.SetStatus(g_strPassiveMode);
        passive = session->Passive();
    };
    CRecordPlace place{request.m_strUploadFolder,
                       UploadRecordCopyName(*address, request.m_strLogin, request.m_strSubfolder),
                       {}};
    for (const CUploadFile& file : list.m_arrFiles)
        place.m_setLocal.insert(file.m_strRemotePath);
    const CEarlierRecord earlier = ReadEarlierRecord(
        *session, request.m_strUploadFolder, place.m_strCopyName, list.m_arrFiles.size(), events);
    notePassive();
    if (earlier.m_eRead == EFtpOutcome::kLost)
        return run.Terminate(session, earlier.m_strWhy);
    const std::optional<CUploadManifest>& previous = earlier.m_record;
    CUploadPlan plan =
        PlanUpload(list.m_arrFiles, previous ? &*previous : nullptr, !request.m_bChangedOnly);
    const std::vector<CPlannedFile>& files = plan.m_arrSend;
    const int count = static_cast<int>(files.size());
    run.m_outcome.m_nFiles = count;
    events.SetProgress(0, count);
    const bool changes = count > 0 || !plan.m_arrDelete.empty();
    // Should the upload stop half way, this record makes the next one finish the work.
    if (changes && WriteRecord(*session, plan.m_pending, place, events) == EFtpOutcome::kLost)
        return run.Terminate(session, session->Error());
    CUploadManifest& record = plan.m_pending;
    for (int i = 0; i < count; ++i) {
        events.SetProgress(i, count);
        const CPlannedFile& planned = files[static_cast<std::size_t>(i)];
        const CUploadFile& file = planned.m_file;
        std::string sha256;
        const EFtpOutcome sent =
            session->PutFile(file.m_strSourcePath, file.m_strRemotePath, &sha256);
        notePassive();
        if (sent == EFtpOutcome::kOk) {
            record[file.m_strRemotePath] = planned.m_entry;
            record[file.m_strRemotePath].m_strSha256 = sha256;
            events.SetStatus(FileDoneText(i, count));
            continue;
        }
        ++run.m_outcome.m_nFailed;
        run.m_outcome.m_arrFailedFiles.push_back(file.m_strRemotePath);
        std::string line = FileErrorText(i, file.m_strLocalPath, request.m_strServer,
                                         request.m_strSubfolder, file.m_strRemotePath);
        if (sent == EFtpOutcome::kFailed) // a lost connection tells its reason at the end
            line += "\n" + PrintableName(session->Error());
        events.SetStatus(line);
        if (sent == EFtpOutcome::kLost)
            return run.Terminate(session, "File " + std::to_string(i) + ": " + session->Error());
    }
    // Only files this and earlier uploads sent, once the pages no longer link them.
    for (const std::string& path : plan.m_arrDelete)
        if (DeleteGone(*session, path, record, run.m_outcome, events) == EFtpOutcome::kLost)
            return run.Terminate(session, session->Error());
    if (changes) {
        const EFtpOutcome written = WriteRecord(*session, record, place, events);
        if (written == EFtpOutcome::kLost)
            return run.Terminate(session, session->Error());
        if (written == EFtpOutcome::kFailed)
            events.SetStatus("The record of this upload could not be written: " +
                             PrintableName(session->Error()));
    }
    const int failed = run.m_outcome.m_nFailed;
    events.SetProgress(count - failed, count);
    if (failed > 0)
        return run.Finish(session, ETransferResult::kIncomplete, IncompleteText(failed, count));
    return run.Finish(session, ETransferResult::kComplete, g_strTransferComplete);
}
