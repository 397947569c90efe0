// SPDX-License-Identifier: GPL-3.0-or-later
#include "ftp/transfer.h"

#include "ftp/upload_list.h"
#include "ftp/upload_plan.h"
#include "ftp/wipe.h"

#include <filesystem>
#include <memory>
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
                      why.empty() ? std::string(g_strTerminated) : g_strTerminated + ("\n" + why));
    }

    CTransferOutcome m_outcome;

  private:
    ITransferEvents& m_events;
};

// Writes the record through a local file, as any file goes up.
EFtpOutcome WriteRecord(CFtpSession& session, const CUploadManifest& manifest) {
    const std::string text = FormatUploadManifest(manifest);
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
    ::unlink(path.c_str());
    return outcome;
}

} // namespace

std::string DeletedText(const std::string& remotePath) {
    return "Deleted " + remotePath + " from the server";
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
    return "File " + std::to_string(index) + " transfer error [" + localPath + " \nto ftp://" +
           server + "/" + subfolder + "/" + remoteName + "]";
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
    // A missing record: nothing is known of the server; a damaged one likewise, and said.
    std::string recordText;
    const EFtpOutcome read =
        session->ReadFile(g_strUploadManifest, kMaxUploadManifestBytes, recordText);
    notePassive();
    if (read == EFtpOutcome::kLost)
        return run.Terminate(session, session->Error());
    std::optional<CUploadManifest> previous;
    if (read == EFtpOutcome::kOk) {
        previous = ParseUploadManifest(recordText);
        if (!previous)
            events.SetStatus(g_strDamagedRecord);
    }
    CUploadPlan plan =
        PlanUpload(list.m_arrFiles, previous ? &*previous : nullptr, !request.m_bChangedOnly);
    const std::vector<CPlannedFile>& files = plan.m_arrSend;
    const int count = static_cast<int>(files.size());
    run.m_outcome.m_nFiles = count;
    events.SetProgress(0, count);
    const bool changes = count > 0 || !plan.m_arrDelete.empty();
    // Should the upload stop half way, this record makes the next one finish the work.
    if (changes && WriteRecord(*session, plan.m_pending) == EFtpOutcome::kLost)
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
            line += "\n" + session->Error();
        events.SetStatus(line);
        if (sent == EFtpOutcome::kLost)
            return run.Terminate(session, "File " + std::to_string(i) + ": " + session->Error());
    }
    // Only files this and earlier uploads sent, once the pages no longer link them.
    for (const std::string& path : plan.m_arrDelete) {
        const EFtpOutcome deleted = session->DeleteFile(path);
        if (deleted == EFtpOutcome::kLost)
            return run.Terminate(session, session->Error());
        if (deleted == EFtpOutcome::kOk) {
            record.erase(path);
            ++run.m_outcome.m_nDeleted;
            events.SetStatus(DeletedText(path));
        }
    }
    if (changes) {
        const EFtpOutcome written = WriteRecord(*session, record);
        if (written == EFtpOutcome::kLost)
            return run.Terminate(session, session->Error());
        if (written == EFtpOutcome::kFailed)
            events.SetStatus("The record of this upload could not be written: " + session->Error());
    }
    const int failed = run.m_outcome.m_nFailed;
    events.SetProgress(count - failed, count);
    if (failed > 0)
        return run.Finish(session, ETransferResult::kIncomplete, IncompleteText(failed, count));
    return run.Finish(session, ETransferResult::kComplete, g_strTransferComplete);
}
