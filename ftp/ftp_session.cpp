// SPDX-License-Identifier: GPL-3.0-or-later
#include "ftp/ftp_session.h"

#include "ftp/wipe.h"
#include "platform/files/fs_files.h"
#include "platform/files/fs_paths.h"

#include <cerrno>
#include <charconv>
#include <curl/curl.h>
#include <mutex>
#include <string_view>
#include <sys/stat.h>
#include <type_traits>
#include <unistd.h>

namespace {

constexpr long kUploadBufferSize = 512 * 1024;

CURL* Handle(void* curl) {
    return static_cast<CURL*>(curl);
}

void InitCurlOnce() {
    static std::once_flag g_once;
    std::call_once(g_once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

size_t ReadUpload(char* buffer, size_t size, size_t count, void* user) {
    const int fd = *static_cast<int*>(user);
    for (;;) {
        const ssize_t got = ::read(fd, buffer, size * count);
        if (got >= 0)
            return static_cast<size_t>(got);
        if (errno != EINTR)
            return CURL_READFUNC_ABORT;
    }
}

// The server's replies on the control connection arrive here: every new connection starts
// with a 220 greeting, 234 accepts AUTH TLS (the handshake follows), and 213 answers the
// SIZE asked after each file.
size_t NoteReply(char* line, size_t size, size_t count, void* user) {
    auto* replies = static_cast<CControlReplies*>(user);
    const std::string_view reply(line, size * count);
    if (reply.starts_with("220 ")) {
        ++replies->m_nGreetings;
    } else if (reply.starts_with("234 ")) {
        replies->m_bTls = true;
    } else if (reply.starts_with("213 ")) {
        long long bytes = -1;
        const char* digits = reply.data() + 4;
        const auto [end, error] = std::from_chars(digits, reply.data() + reply.size(), bytes);
        replies->m_nSizeReply = error == std::errc() && end != digits ? bytes : -1;
    }
    return size * count;
}

// Server listings are not wanted: a request for a folder only changes to it.
size_t DiscardBody(char*, size_t size, size_t count, void*) {
    return size * count;
}

// The server's address; with the login in it when a netrc file is to give the password, since
// libcurl looks a password up only for a login the address names.
std::string BaseUrl(const CFtpAddress& address, const std::string& login, bool netrc) {
    std::string url = FtpBaseUrl(address);
    if (!netrc)
        return url;
    CURLU* parts = curl_url();
    char* withLogin = nullptr;
    if (parts && curl_url_set(parts, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
        curl_url_set(parts, CURLUPART_USER, login.c_str(), CURLU_URLENCODE) == CURLUE_OK &&
        curl_url_get(parts, CURLUPART_URL, &withLogin, 0) == CURLUE_OK)
        url = withLogin;
    curl_free(withLogin);
    curl_url_cleanup(parts);
    return url;
}

} // namespace

bool FtpCanCarryName(std::string_view name) {
    return name.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

CFtpSession::CFtpSession(CFtpAddress address, std::string login,
                         const CFtpSessionSettings& settings, std::function<bool()> cancelled)
    : m_pCurl(nullptr), m_address(std::move(address)), m_strLogin(std::move(login)),
      m_fnCancelled(std::move(cancelled)) {
    InitCurlOnce();
    m_bNetrc = !settings.m_strNetrcFile.empty();
    m_strBaseUrl = BaseUrl(m_address, m_strLogin, m_bNetrc);
    CURL* curl = curl_easy_init();
    m_pCurl = curl;
    if (!curl)
        return;
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, m_szError);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp");
    if (m_bNetrc) {
        curl_easy_setopt(curl, CURLOPT_NETRC, static_cast<long>(CURL_NETRC_OPTIONAL));
        curl_easy_setopt(curl, CURLOPT_NETRC_FILE, settings.m_strNetrcFile.c_str());
    } else {
        curl_easy_setopt(curl, CURLOPT_USERNAME, m_strLogin.c_str());
    }
    // TLS whenever the server accepts AUTH TLS; once it has, a certificate that does not
    // verify is an error, never a fall-back to plain text. A server that refuses AUTH
    // speaks plain FTP, as it always did.
    curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
    curl_easy_setopt(curl, CURLOPT_FTPSSLAUTH, static_cast<long>(CURLFTPAUTH_TLS));
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, NoteReply);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &m_replies);
    if (!settings.m_strCaFile.empty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, settings.m_strCaFile.c_str());
    // Active mode first; the data address is the control connection's own.
    curl_easy_setopt(curl, CURLOPT_FTPPORT, "-");
    curl_easy_setopt(curl, CURLOPT_ACCEPTTIMEOUT_MS, settings.m_nAcceptTimeoutMs);
    // A passive reply naming another host is not followed (data goes to the control host).
    curl_easy_setopt(curl, CURLOPT_FTP_SKIP_PASV_IP, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, settings.m_nConnectTimeoutS);
    curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, settings.m_nReplyTimeoutS);
    // Less than one byte a second for that long is a stalled data connection.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, settings.m_nStallTimeoutS);
    curl_easy_setopt(curl, CURLOPT_UPLOAD_BUFFERSIZE, kUploadBufferSize);
    curl_easy_setopt(curl, CURLOPT_TRANSFERTEXT, 0L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, DiscardBody);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, ReadUpload);
    curl_easy_setopt(curl, CURLOPT_READDATA, &m_fdUpload);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(curl, CURLOPT_MAXCONNECTS, 1L);
}

CFtpSession::~CFtpSession() {
    if (m_pCurl)
        curl_easy_cleanup(Handle(m_pCurl)); // closes the connection with QUIT
    if (m_fdUpload >= 0)
        ::close(m_fdUpload);
}

EFtpOutcome CFtpSession::Perform(const std::string& url) {
    CURL* curl = Handle(m_pCurl);
    m_szError[0] = '\0';
    m_strError.clear();
    m_nLastCode = CURLE_OK;
    if (m_fnCancelled()) {
        m_strError = "Cancelled";
        return EFtpOutcome::kLost;
    }
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    const int greetings = m_replies.m_nGreetings;
    const CURLcode code = curl_easy_perform(curl);
    m_nLastCode = code;
    if (code != CURLE_OK)
        m_strError = m_szError[0] ? m_szError : curl_easy_strerror(code);
    if (code == CURLE_OPERATION_TIMEDOUT)
        m_strError = "The server stopped responding: " + m_strError;
    curl_socket_t socket = CURL_SOCKET_BAD;
    curl_easy_getinfo(curl, CURLINFO_ACTIVESOCKET, &socket);
    // Only the login may open a control connection; a later one would be a silent new login.
    const bool reconnected = m_bConnected && m_replies.m_nGreetings != greetings;
    if (socket == CURL_SOCKET_BAD || reconnected) {
        if (m_strError.empty())
            m_strError = "The server closed the connection";
        m_bConnected = false;
        return EFtpOutcome::kLost;
    }
    m_bConnected = true;
    return code == CURLE_OK ? EFtpOutcome::kOk : EFtpOutcome::kFailed;
}

EFtpOutcome CFtpSession::Connect(std::string& password) {
    if (!m_pCurl) {
        WipeString(password);
        m_strError = "Out of memory";
        return EFtpOutcome::kLost;
    }
    CURL* curl = Handle(m_pCurl);
    // With a netrc file, an empty password leaves the file to give it.
    if (!m_bNetrc || !password.empty())
        curl_easy_setopt(curl, CURLOPT_PASSWORD, password.c_str());
    WipeString(password);
    curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    // libcurl keeps its copy until the handle goes: a connection is only reused for the
    // same credentials.
    EFtpOutcome outcome = Perform(m_strBaseUrl);
    if (outcome == EFtpOutcome::kFailed) // logged in needs a connection that stays
        outcome = EFtpOutcome::kLost;
    // Over TLS, libcurl cannot take active data connections (it fails to read the local
    // address of a TLS socket, and such a failure may even pass as an empty upload).
    if (outcome == EFtpOutcome::kOk && m_replies.m_bTls) {
        curl_easy_setopt(curl, CURLOPT_FTPPORT, nullptr);
        m_bPassive = true;
    }
    return outcome;
}

EFtpOutcome CFtpSession::EnterFolder(const std::string& folder, bool create) {
    if (!FtpCanCarryName(folder)) {
        m_strError = "A folder name with a line break cannot be sent to an FTP server";
        return EFtpOutcome::kFailed;
    }
    CURL* curl = Handle(m_pCurl);
    const std::string path = FtpUrlPath(folder);
    // The folder as one path, so that creating it is one command with the text as typed.
    curl_easy_setopt(curl, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_SINGLECWD));
    curl_easy_setopt(curl, CURLOPT_FTP_CREATE_MISSING_DIRS,
                     create ? static_cast<long>(CURLFTP_CREATE_DIR) : 0L);
    curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    const EFtpOutcome outcome = Perform(m_strBaseUrl + path + (path.empty() ? "" : "/"));
    if (outcome == EFtpOutcome::kOk)
        m_strFolder = path;
    return outcome;
}

static_assert(std::is_same_v<curl_off_t, std::int64_t>, "libcurl's progress callback type");

int CFtpSession::OnProgress(void* user, std::int64_t, std::int64_t, std::int64_t, std::int64_t) {
    auto* session = static_cast<CFtpSession*>(user);
    // libcurl tells the TLS session of the connection only while a request runs on it.
    curl_tlssessioninfo* tls = nullptr;
    if (curl_easy_getinfo(Handle(session->m_pCurl), CURLINFO_TLS_SSL_PTR, &tls) == CURLE_OK &&
        tls && tls->backend != CURLSSLBACKEND_NONE && tls->internals)
        session->m_bEncrypted = true;
    return session->m_fnCancelled() ? 1 : 0;
}

bool CFtpSession::ActiveModeFailed() const {
    if (m_bPassive)
        return false;
    long response = 0;
    curl_easy_getinfo(Handle(m_pCurl), CURLINFO_RESPONSE_CODE, &response);
    // 425: the server could not open the data connection to us.
    const int code = m_nLastCode;
    return code == CURLE_FTP_PORT_FAILED || code == CURLE_FTP_ACCEPT_FAILED ||
           code == CURLE_FTP_ACCEPT_TIMEOUT || response == 425;
}

EFtpOutcome CFtpSession::PutFile(const std::string& localPath, const std::string& remotePath) {
    if (!FtpCanCarryName(remotePath)) {
        m_strError = "A name with a line break cannot be sent to an FTP server";
        return EFtpOutcome::kFailed;
    }
    CURL* curl = Handle(m_pCurl);
    const std::string url =
        m_strBaseUrl + m_strFolder + (m_strFolder.empty() ? "" : "/") + FtpUrlPath(remotePath);
    curl_easy_setopt(curl, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_MULTICWD));
    curl_easy_setopt(curl, CURLOPT_FTP_CREATE_MISSING_DIRS, static_cast<long>(CURLFTP_CREATE_DIR));
    curl_easy_setopt(curl, CURLOPT_NOBODY, 0L);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    // Asked after a store, in the file's own folder; "*": a server without SIZE is no error.
    const std::string fileName(FileNamePart(remotePath));
    curl_slist* sizeQuery = curl_slist_append(nullptr, ("*SIZE " + fileName).c_str());
    curl_easy_setopt(curl, CURLOPT_POSTQUOTE, sizeQuery);
    const EFtpOutcome outcome = SendFile(localPath, url, fileName);
    curl_easy_setopt(curl, CURLOPT_POSTQUOTE, nullptr);
    curl_slist_free_all(sizeQuery);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 0L);
    return outcome;
}

EFtpOutcome CFtpSession::SendFile(const std::string& localPath, const std::string& url,
                                  const std::string& fileName) {
    CURL* curl = Handle(m_pCurl);
    for (int attempt = 0;; ++attempt) {
        m_fdUpload = OpenRegularFile(localPath);
        struct stat info {};
        if (m_fdUpload < 0 || ::fstat(m_fdUpload, &info) != 0) {
            m_strError = "Cannot read " + localPath;
            if (m_fdUpload >= 0)
                ::close(m_fdUpload);
            m_fdUpload = -1;
            return EFtpOutcome::kFailed;
        }
        // A file that shrinks while it is read ends as a failure, not as a short copy.
        curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(info.st_size));
        m_replies.m_nSizeReply = -1;
        const EFtpOutcome outcome = Perform(url);
        ::close(m_fdUpload);
        m_fdUpload = -1;
        if (outcome != EFtpOutcome::kOk && attempt == 0 && ActiveModeFailed()) {
            // Should libcurl have dropped the control connection with the failed data
            // connection, this one time a new login in passive mode is expected.
            curl_easy_setopt(curl, CURLOPT_FTPPORT, nullptr);
            m_bPassive = true;
            m_bConnected = false;
            continue;
        }
        const long long stored = m_replies.m_nSizeReply;
        if (outcome == EFtpOutcome::kOk && stored >= 0 && stored != info.st_size) {
            m_strError = "The server confirmed " + fileName + " yet holds " +
                         std::to_string(stored) + " of its " + std::to_string(info.st_size) +
                         " bytes";
            return EFtpOutcome::kFailed;
        }
        return outcome;
    }
}
