// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One upload from start to end, as the dialog and scripts run it: connect and log in, enter
// (or create) the subfolder, read the server's record of earlier uploads, send the files that
// changed (or all), delete those that went, write the record, disconnect. What happens is told to
// the caller through the events, with the texts the status line shows; every name in them that
// comes from a file system or a server has its control characters escaped.

#include "ftp/ftp_session.h"

#include <functional>
#include <string>
#include <vector>

inline constexpr char g_strConnecting[] = "Connecting...";
inline constexpr char g_strConnected[] = "Connected";
inline constexpr char g_strAskCreateSubfolder[] =
    "Can not found a subfolder. Want you create subfolder now?";
inline constexpr char g_strNoSubfolder[] = "Can not found a subfolder";
inline constexpr char g_strCannotCreateSubfolder[] = "Can not create a subfolder";
inline constexpr char g_strDisconnect[] = "Disconnect";
inline constexpr char g_strTransferComplete[] = "Transfer complete";
inline constexpr char g_strTerminated[] = "Terminate of connection ...";
inline constexpr char g_strDamagedRecord[] =
    "The record of earlier uploads on the server (.galvista-upload) is damaged: every file is "
    "sent, none is deleted";
inline constexpr char g_strRecordTooLarge[] =
    "The record of earlier uploads on the server (.galvista-upload) is larger than 64 MB: it "
    "was not read; every file is sent, none is deleted";
inline constexpr char g_strRecordCutOff[] =
    "The record of earlier uploads on the server (.galvista-upload) is larger than 64 MB: "
    "reading it stopped there, which ended the connection. Delete that file on the server, "
    "then upload again";
inline constexpr char g_strRecordCopyUsed[] =
    "The record of earlier uploads on the server differs from the copy this folder keeps of the "
    "last one written there: the copy is used";
inline constexpr char g_strRecordNotWritten[] =
    "The record of this upload would be larger than 64 MB: it is not written, the next upload "
    "goes by the one before";
inline constexpr char g_strPassiveMode[] =
    "The network refused an active data connection: passive mode from now on";

struct CTransferRequest {
    std::string m_strUploadFolder;
    std::string m_strServer; // "host", "host:port" or "ftp|ftps|sftp://host[:port]"
    std::string m_strLogin;
    std::string m_strPassword; // wiped by the transfer, whatever its end
    std::string m_strSubfolder;
    bool m_bCreateSubfolder = false; // create a missing subfolder without asking
    bool m_bChangedOnly = true;      // send only what the server's record shows as changed
};

class ITransferEvents {
  public:
    virtual ~ITransferEvents() = default;
    virtual void SetStatus(const std::string& text) = 0;
    // range: the number of files; position: those handled so far, and at the end of a run
    // through all of them, those that arrived.
    virtual void SetProgress(int position, int range) = 0;
    // Once logged in: whether the connection runs TLS or SSH (else the password went in
    // clear).
    virtual void SetEncryption(EEncryption /*encryption*/) {}
    // The subfolder does not exist: true creates it.
    virtual bool AskCreateSubfolder() = 0;
    // The connection is closed; the status line shows "Disconnect" already.
    virtual void Disconnected() = 0;
};

enum class ETransferResult {
    kComplete,   // every file arrived
    kIncomplete, // every file was tried; some failed
    kNoSubfolder,
    kCannotCreateSubfolder,
    kTerminated,
};

struct CTransferOutcome {
    ETransferResult m_eResult = ETransferResult::kTerminated;
    int m_nFiles = 0; // those to send
    int m_nFailed = 0;
    int m_nDeleted = 0;
    std::vector<std::string> m_arrFailedFiles;  // remote paths, relative to the subfolder
    std::vector<std::string> m_arrSkippedLinks; // local paths of links not followed
};

// "Transfer incomplete: N of M files failed", the end of a run where files failed.
std::string IncompleteText(int failed, int count);

// "Deleted PATH from the server", for a file the record listed, that went from the folder, and
// whose deletion the server confirmed.
std::string DeletedText(const std::string& remotePath);
// "Left PATH on the server: WHY", for a file the record listed that is not deleted.
std::string LeftOnServerText(const std::string& remotePath, const std::string& why);
// "... lists more than N files ...", for a record with more entries than the folder explains.
std::string RecordTooManyText(std::size_t maxEntries);

// A status text made safe to show: each of its lines with control characters escaped (see
// PrintableName), its line breaks kept.
std::string PrintableStatus(const std::string& text);

// "Transfered %d file(s) to %d" and "File %d transfer error [...]" for file `index` (from 0).
// The error names the server as typed, its scheme once ("ftp://" before a bare host).
std::string FileDoneText(int index, int count);
std::string FileErrorText(int index, const std::string& localPath, const std::string& server,
                          const std::string& subfolder, const std::string& remoteName);

// Runs the upload on the calling thread. Once `cancelled` says true, the upload ends at the
// next chance, as a lost connection does.
CTransferOutcome Transfer(CTransferRequest& request, const CFtpSessionSettings& settings,
                          ITransferEvents& events, const std::function<bool()>& cancelled);
