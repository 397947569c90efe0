// SPDX-License-Identifier: GPL-3.0-or-later
#include "ftp/transfer.h"

#include "ftp/upload_list.h"
#include "ftp/wipe.h"

#include <memory>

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

} // namespace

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
    events.SetEncrypted(session->Encrypted());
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
    const std::vector<CUploadFile>& files = list.m_arrFiles;
    const int count = static_cast<int>(files.size());
    run.m_outcome.m_nFiles = count;
    events.SetProgress(0, count);
    for (int i = 0; i < count; ++i) {
        events.SetProgress(i, count);
        const CUploadFile& file = files[static_cast<std::size_t>(i)];
        const bool wasPassive = session->Passive();
        const EFtpOutcome sent = session->PutFile(file.m_strSourcePath, file.m_strRemotePath);
        if (!wasPassive && session->Passive())
            events.SetStatus(g_strPassiveMode);
        if (sent == EFtpOutcome::kOk) {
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
    const int failed = run.m_outcome.m_nFailed;
    events.SetProgress(count - failed, count);
    if (failed > 0)
        return run.Finish(session, ETransferResult::kIncomplete, IncompleteText(failed, count));
    return run.Finish(session, ETransferResult::kComplete, g_strTransferComplete);
}
