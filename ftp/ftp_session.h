// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One FTP, FTPS or SFTP connection over libcurl: one easy handle logs in once and serves every
// request of an upload. Should a request have needed a new connection (the server dropped
// the old one), that is not a silent new login: the session reports the connection as lost.

#include "ftp/connection_watchdog.h"
#include "ftp/ftp_address.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class CSha256;

struct CFtpSessionSettings {
    std::string m_strCaFile;         // certificates to trust for TLS; empty: the system's
    long m_nAcceptTimeoutMs = 10000; // how long an active data connection may take to come
    long m_nConnectTimeoutS = 30;
    // A server that goes quiet ends the request instead of hanging the upload: no reply on
    // the control connection for this long (over SFTP, the whole login once connected)...
    long m_nReplyTimeoutS = 30;
    // ...or no byte taken on the data connection for this long.
    long m_nStallTimeoutS = 60;
    // A netrc file that gives the password when the request has none (for the server's host
    // and the login); empty: no such file is read.
    std::string m_strNetrcFile;
    // SFTP: the folder holding known_hosts and the id_* keys (~/.ssh); empty: none, and then
    // every host key is unknown and refused.
    std::string m_strSshFolder;
};

enum class EEncryption { kNone, kTls, kSsh };

// False for a name the control connection cannot carry: a line break or NUL in it would end
// the command early and the rest would reach the server as a command of its own; libcurl
// refuses the other control characters in a path, and drops the connection with it.
bool FtpCanCarryName(std::string_view name);

enum class EFtpOutcome { kOk, kFailed, kLost };

struct CControlReplies {
    int m_nGreetings = 0;        // control connections opened
    bool m_bTls = false;         // the server accepted AUTH TLS
    long long m_nSizeReply = -1; // the last SIZE answer; -1 when none came
    int m_nLastCode = 0;         // the code of the last reply
    std::string m_strFolder;     // the last 257 answer's folder
};

// What the server says of a file's size.
enum class ERemoteSize {
    kKnown,
    kMissing, // the file is not there
    kUnknown, // the server has no way to tell sizes (FTP without SIZE)
    kRefused, // the server would not say; Error() tells how
};

class CFtpSession {
  public:
    // `cancelled` is asked while requests run, over SFTP during the login also from a
    // watching thread; true ends the running request at once.
    CFtpSession(CFtpAddress address, std::string login, const CFtpSessionSettings& settings,
                std::function<bool()> cancelled);
    ~CFtpSession();
    CFtpSession(const CFtpSession&) = delete;
    CFtpSession& operator=(const CFtpSession&) = delete;

    // Connects and logs in: ftp with TLS when the server offers it, ftps with TLS from the
    // start, sftp after checking the host key against known_hosts (an unknown or changed
    // key refuses the connection, the error naming its fingerprint) with the keys of the
    // agent or of the SSH folder, else the password. The password is handed to
    // libcurl for this connection and wiped from `password`. kLost when it failed.
    EFtpOutcome Connect(std::string& password);
    // Changes to `folder` (as typed: relative to the login folder, or absolute), first
    // creating each missing level of it when `create` is set. Later requests work there.
    EFtpOutcome EnterFolder(const std::string& folder, bool create);
    // Uploads the file in binary mode as `remotePath` ("/"-separated, below the current
    // folder), creating missing folders on the way. An active data connection the network
    // refuses switches this session to passive mode and the file is sent again, once.
    // The server must then report the local size with SIZE, else the file failed (a server
    // may confirm a store it cut short, or one it never kept); only a server that does not
    // know SIZE at all (500, 502) is taken at its word. A name FtpCanCarryName refuses fails
    // here, before anything is sent.
    // With `sha256`, that receives the hex SHA-256 of the bytes sent.
    EFtpOutcome PutFile(const std::string& localPath, const std::string& remotePath,
                        std::string* sha256 = nullptr);
    // Reads a file below the current folder, handing its bytes to `sink` as they come. A file
    // the server announces as larger than `limit` is not read (kFailed, TooLarge()); one that
    // proves larger is cut off there, which costs the connection (kLost, TooLarge()).
    EFtpOutcome ReadFile(const std::string& remotePath, std::size_t limit,
                         const std::function<void(std::string_view)>& sink);
    bool TooLarge() const { return m_bTooLarge; }
    // The size of a file below the current folder: SIZE over FTP, stat over SFTP.
    EFtpOutcome FileSize(const std::string& remotePath, ERemoteSize& result, long long& bytes);
    // Deletes a file below the current folder; kOk only when the server confirmed it.
    EFtpOutcome DeleteFile(const std::string& remotePath);

    // Why the last request failed.
    const std::string& Error() const { return m_strError; }
    bool Passive() const { return m_bPassive; }
    // kTls once libcurl has run a request of this session over TLS; kSsh for SFTP.
    EEncryption Encryption() const;

  private:
    bool Sftp() const { return m_address.m_eProtocol == EUploadProtocol::kSftp; }
    void SetUpSftp(const CFtpSessionSettings& settings);
    EFtpOutcome Perform(const std::string& url);
    EFtpOutcome SendFile(const std::string& localPath, const std::string& url,
                         const std::string& fileName, std::string* sha256);
    // The address of a path below the current folder ("" for the folder itself).
    std::string UrlBelowFolder(const std::string& remotePath) const;
    // Runs libcurl's quote commands (`after`: once in the folder) on the current folder.
    EFtpOutcome RunCommands(const std::vector<std::string>& commands, bool after);
    static size_t OnBody(char* data, size_t size, size_t count, void* user);
    bool ActiveModeFailed() const;
    // An active data connection the network refused: passive from now on.
    void SwitchToPassive();
    // libcurl's progress callback: notes whether the connection runs TLS, then asks
    // whether to cancel.
    static int OnProgress(void* user, std::int64_t, std::int64_t, std::int64_t, std::int64_t);

    void* m_pCurl;
    CFtpAddress m_address;
    std::string m_strBaseUrl; // "ftp://host:port/", with the login when netrc is read
    bool m_bNetrc = false;
    std::string m_strLogin;
    std::string m_strFolder;     // the current folder's address path
    std::string m_strSftpFolder; // SFTP: the current folder's absolute path, no final "/"
    std::function<bool()> m_fnCancelled;
    bool m_bConnected = false;
    CControlReplies m_replies;
    bool m_bPassive = false;
    bool m_bEncrypted = false;
    std::string m_strHostKeyProblem; // why the SFTP host key was refused
    struct CUploadSource {
        int m_fd = -1;              // the file being sent, owned by SendFile
        CSha256* m_pHash = nullptr; // while the bytes sent are hashed
    } m_upload;
    const std::function<void(std::string_view)>* m_pDownload = nullptr; // ReadFile's sink
    std::size_t m_nDownloadLimit = 0;
    std::size_t m_nDownloaded = 0;
    bool m_bTooLarge = false;
    CConnectionWatchdog m_watchdog; // SFTP: ends a login stuck in the server's greeting
    long m_nLoginLimitS = 30;
    int m_nLastCode = 0; // the last request's CURLcode
    std::string m_strError;
    char m_szError[256] = {};
};
