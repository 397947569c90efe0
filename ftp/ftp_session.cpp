// SPDX-License-Identifier: GPL-3.0-or-later
#include "ftp/ftp_session.h"

#include "ftp/wipe.h"
#include "platform/digest/sha256.h"
#include "platform/files/fs_files.h"
#include "platform/files/fs_paths.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <curl/curl.h>
#include <mutex>
#include <openssl/evp.h>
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

struct CUploadSourceView {
    int m_fd;
    CSha256* m_pHash;
};

size_t ReadUpload(char* buffer, size_t size, size_t count, void* user) {
    const auto* source = static_cast<const CUploadSourceView*>(user);
    for (;;) {
        const ssize_t got = ::read(source->m_fd, buffer, size * count);
        if (got >= 0) {
            if (source->m_pHash)
                source->m_pHash->Add(buffer, static_cast<size_t>(got));
            return static_cast<size_t>(got);
        }
        if (errno != EINTR)
            return CURL_READFUNC_ABORT;
    }
}

// "SHA256:" and the unpadded base64 of the key's digest, as ssh-keygen -l shows it.
std::string KeyFingerprint(const curl_khkey& key) {
    std::string blob;
    if (key.len > 0) {
        blob.assign(key.key, key.len);
    } else { // base64 text
        const std::string text(key.key);
        blob.resize(text.size());
        const int got = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(blob.data()),
                                        reinterpret_cast<const unsigned char*>(text.data()),
                                        static_cast<int>(text.size()));
        blob.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
        for (std::size_t pad = text.size(); pad > 0 && text[pad - 1] == '='; --pad)
            blob.pop_back();
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned size = 0;
    EVP_Digest(blob.data(), blob.size(), digest, &size, EVP_sha256(), nullptr);
    std::string encoded(4 * ((size + 2) / 3) + 1, '\0');
    const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()), digest,
                                       static_cast<int>(size));
    encoded.resize(static_cast<std::size_t>(length));
    while (encoded.ends_with('='))
        encoded.pop_back();
    return "SHA256:" + encoded;
}

// Only a key known_hosts lists for this host and port passes; the refusal says why.
int CheckHostKey(CURL*, const curl_khkey*, const curl_khkey* found, curl_khmatch match,
                 void* user) {
    if (match == CURLKHMATCH_OK)
        return CURLKHSTAT_FINE;
    auto* problem = static_cast<std::string*>(user);
    const std::string fingerprint = found ? KeyFingerprint(*found) : "(none)";
    if (match == CURLKHMATCH_MISMATCH)
        *problem = "The server's host key has changed, it is now " + fingerprint +
                   ": someone may be listening in. Ask the server's owner; if the change "
                   "is theirs, replace the key in ~/.ssh/known_hosts";
    else
        *problem = "The server's host key is not known: " + fingerprint +
                   ". Check it with the server's owner and add it to ~/.ssh/known_hosts";
    return CURLKHSTAT_REJECT;
}

// A name inside double quotes for libcurl's SFTP commands.
std::string QuotedPath(const std::string& path) {
    std::string out = "\"";
    for (char c : path) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

// The server's replies on the control connection arrive here: every new connection starts
// with a 220 greeting, 234 accepts AUTH TLS (the handshake follows), and 213 answers the
// SIZE asked after each file.
size_t NoteReply(char* line, size_t size, size_t count, void* user) {
    auto* replies = static_cast<CControlReplies*>(user);
    const std::string_view reply(line, size * count);
    int code = 0;
    const auto [end, error] = std::from_chars(reply.data(), reply.data() + reply.size(), code);
    if (error == std::errc() && end == reply.data() + 3 && reply.size() > 3 && reply[3] == ' ')
        replies->m_nLastCode = code; // a last line; "213-" and the like continue a reply
    if (reply.starts_with("220 ")) {
        ++replies->m_nGreetings;
    } else if (reply.starts_with("234 ")) {
        replies->m_bTls = true;
    } else if (reply.starts_with("257 \"")) {
        const std::size_t end = reply.rfind('"');
        replies->m_strFolder = std::string(reply.substr(5, end > 5 ? end - 5 : 0));
    } else if (reply.starts_with("213 ")) {
        long long bytes = -1;
        const char* digits = reply.data() + 4;
        const auto [end, error] = std::from_chars(digits, reply.data() + reply.size(), bytes);
        replies->m_nSizeReply = error == std::errc() && end != digits ? bytes : -1;
    }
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
    return std::none_of(name.begin(), name.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20; });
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
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, SchemeName(m_address.m_eProtocol));
    if (m_bNetrc) {
        curl_easy_setopt(curl, CURLOPT_NETRC, static_cast<long>(CURL_NETRC_OPTIONAL));
        curl_easy_setopt(curl, CURLOPT_NETRC_FILE, settings.m_strNetrcFile.c_str());
    } else {
        curl_easy_setopt(curl, CURLOPT_USERNAME, m_strLogin.c_str());
    }
    // TLS whenever the server accepts AUTH TLS; once it has, a certificate that does not
    // verify is an error, never a fall-back to plain text. A server that refuses AUTH
    // speaks plain FTP, as it always did.
    // ftps is TLS from the first byte.
    curl_easy_setopt(curl, CURLOPT_USE_SSL,
                     static_cast<long>(m_address.m_eProtocol == EUploadProtocol::kFtps
                                           ? CURLUSESSL_ALL
                                           : CURLUSESSL_TRY));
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
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, ReadUpload);
    static_assert(sizeof(CUploadSource) == sizeof(CUploadSourceView));
    curl_easy_setopt(curl, CURLOPT_READDATA, &m_upload);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(curl, CURLOPT_MAXCONNECTS, 1L);
    m_nLoginLimitS = settings.m_nReplyTimeoutS;
    if (Sftp())
        SetUpSftp(settings);
}

void CFtpSession::SetUpSftp(const CFtpSessionSettings& settings) {
    CURL* curl = Handle(m_pCurl);
    m_watchdog.Attach(curl);
    const std::string& folder = settings.m_strSshFolder;
    // No known_hosts at all still checks the key: against nothing, so it is refused.
    const std::string knownHosts = folder.empty() ? "/dev/null" : folder + "/known_hosts";
    curl_easy_setopt(curl, CURLOPT_SSH_KNOWNHOSTS, knownHosts.c_str());
    curl_easy_setopt(curl, CURLOPT_SSH_KEYFUNCTION, CheckHostKey);
    curl_easy_setopt(curl, CURLOPT_SSH_KEYDATA, &m_strHostKeyProblem);
    // libcurl offers one key file: the first of the usual ones that can be read.
    for (const char* name : {"id_ed25519", "id_ecdsa", "id_rsa"}) {
        const std::string key = folder + "/" + name;
        if (!folder.empty() && ::access(key.c_str(), R_OK) == 0) {
            curl_easy_setopt(curl, CURLOPT_SSH_PRIVATE_KEYFILE, key.c_str());
            break;
        }
    }
}

CFtpSession::~CFtpSession() {
    if (m_pCurl)
        curl_easy_cleanup(Handle(m_pCurl)); // closes the connection with QUIT
}

EEncryption CFtpSession::Encryption() const {
    if (Sftp())
        return EEncryption::kSsh;
    return m_bEncrypted ? EEncryption::kTls : EEncryption::kNone;
}

size_t CFtpSession::OnBody(char* data, size_t size, size_t count, void* user) {
    auto* session = static_cast<CFtpSession*>(user);
    const auto* sink = session->m_pDownload;
    // Listings are not wanted: a request for a folder only changes to it.
    if (!sink)
        return size * count;
    session->m_nDownloaded += size * count;
    if (session->m_nDownloaded > session->m_nDownloadLimit) {
        session->m_bTooLarge = true;
        return 0; // libcurl ends the request with an error
    }
    (*sink)(std::string_view(data, size * count));
    return size * count;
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
    if (code != CURLE_OK && !m_strHostKeyProblem.empty())
        m_strError = m_strHostKeyProblem;
    if (code == CURLE_OPERATION_TIMEDOUT)
        m_strError = "The server stopped responding: " + m_strError;
    curl_socket_t socket = CURL_SOCKET_BAD;
    curl_easy_getinfo(curl, CURLINFO_ACTIVESOCKET, &socket);
    // Only the login may open a control connection; a later one would be a silent new login.
    long connects = 0;
    curl_easy_getinfo(curl, CURLINFO_NUM_CONNECTS, &connects);
    const bool reconnected =
        m_bConnected && (Sftp() ? connects > 0 : m_replies.m_nGreetings != greetings);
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
    if (Sftp()) {
        // Keys first; a password only when one was given (an empty one is no attempt).
        long methods = CURLSSH_AUTH_PUBLICKEY | CURLSSH_AUTH_AGENT;
        if (!password.empty() || m_bNetrc)
            methods |= CURLSSH_AUTH_PASSWORD | CURLSSH_AUTH_KEYBOARD;
        curl_easy_setopt(curl, CURLOPT_SSH_AUTH_TYPES, methods);
    }
    WipeString(password);
    curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    // SFTP has no current folder: the login folder is asked for, and paths made absolute.
    curl_slist* askFolder = Sftp() ? curl_slist_append(nullptr, "pwd") : nullptr;
    curl_easy_setopt(curl, CURLOPT_QUOTE, askFolder);
    // libcurl keeps its copy until the handle goes: a connection is only reused for the
    // same credentials.
    EFtpOutcome outcome = EFtpOutcome::kLost;
    const std::string url = m_strBaseUrl + (Sftp() ? "~/" : "");
    if (Sftp()) {
        const ECut cut =
            m_watchdog.Guard(m_nLoginLimitS, m_fnCancelled, [&] { outcome = Perform(url); });
        if (cut == ECut::kCancelled)
            m_strError = "Cancelled";
        else if (cut == ECut::kTimedOut)
            m_strError = "The server did not complete the SSH login within " +
                         std::to_string(m_nLoginLimitS) +
                         " s of connecting: it may not be an SSH server. Check the address "
                         "and the port";
        if (cut != ECut::kNone)
            outcome = EFtpOutcome::kLost;
    } else {
        outcome = Perform(url);
    }
    curl_easy_setopt(curl, CURLOPT_QUOTE, nullptr);
    curl_slist_free_all(askFolder);
    if (outcome == EFtpOutcome::kFailed) // logged in needs a connection that stays
        outcome = EFtpOutcome::kLost;
    if (outcome == EFtpOutcome::kOk && Sftp()) {
        m_strSftpFolder = m_replies.m_strFolder;
        while (m_strSftpFolder.ends_with('/'))
            m_strSftpFolder.pop_back();
    }
    // Over TLS, libcurl cannot take active data connections (it fails to read the local
    // address of a TLS socket, and such a failure may even pass as an empty upload).
    if (outcome == EFtpOutcome::kOk &&
        (m_replies.m_bTls || m_address.m_eProtocol == EUploadProtocol::kFtps)) {
        curl_easy_setopt(curl, CURLOPT_FTPPORT, nullptr);
        m_bPassive = true;
    }
    return outcome;
}

EFtpOutcome CFtpSession::EnterFolder(const std::string& folder, bool create) {
    if (!FtpCanCarryName(folder)) {
        m_strError = "A folder name with a line break or another control character cannot be sent "
                     "to the server";
        return EFtpOutcome::kFailed;
    }
    CURL* curl = Handle(m_pCurl);
    if (Sftp()) {
        std::string path = folder.starts_with('/') ? std::string() : m_strSftpFolder;
        std::vector<std::string> levels;
        for (std::size_t from = 0; from <= folder.size();) {
            const std::size_t slash = std::min(folder.find('/', from), folder.size());
            if (slash > from) {
                path += "/" + folder.substr(from, slash - from);
                levels.push_back("*mkdir " + QuotedPath(path)); // one that exists is no error
            }
            from = slash + 1;
        }
        curl_slist* commands = nullptr;
        for (const std::string& level : create ? levels : std::vector<std::string>())
            commands = curl_slist_append(commands, level.c_str());
        curl_easy_setopt(curl, CURLOPT_QUOTE, commands);
        // Listing the folder proves it is there (a request without a body would not).
        curl_easy_setopt(curl, CURLOPT_NOBODY, 0L);
        const EFtpOutcome outcome = Perform(m_strBaseUrl + FtpUrlPath(path.substr(1)) + "/");
        curl_easy_setopt(curl, CURLOPT_QUOTE, nullptr);
        curl_slist_free_all(commands);
        if (outcome == EFtpOutcome::kOk)
            m_strSftpFolder = path;
        return outcome;
    }
    const std::string path = FtpUrlPath(folder);
    // Checked as one path; created one level after the other, so that a missing parent is
    // made too.
    curl_easy_setopt(curl, CURLOPT_FTP_FILEMETHOD,
                     static_cast<long>(create ? CURLFTPMETHOD_MULTICWD : CURLFTPMETHOD_SINGLECWD));
    curl_easy_setopt(curl, CURLOPT_FTP_CREATE_MISSING_DIRS,
                     create ? static_cast<long>(CURLFTP_CREATE_DIR) : 0L);
    curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    const EFtpOutcome outcome = Perform(m_strBaseUrl + path + (path.empty() ? "" : "/"));
    if (outcome == EFtpOutcome::kOk)
        m_strFolder = path;
    return outcome;
}

std::string CFtpSession::UrlBelowFolder(const std::string& remotePath) const {
    if (Sftp())
        return m_strBaseUrl +
               FtpUrlPath(m_strSftpFolder.substr(std::min<std::size_t>(1, m_strSftpFolder.size())) +
                          "/" + remotePath);
    return m_strBaseUrl + m_strFolder + (m_strFolder.empty() ? "" : "/") + FtpUrlPath(remotePath);
}

EFtpOutcome CFtpSession::RunCommands(const std::vector<std::string>& commands, bool after) {
    CURL* curl = Handle(m_pCurl);
    curl_slist* list = nullptr;
    for (const std::string& command : commands)
        list = curl_slist_append(list, command.c_str());
    const CURLoption option = after ? CURLOPT_POSTQUOTE : CURLOPT_QUOTE;
    curl_easy_setopt(curl, option, list);
    curl_easy_setopt(curl, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_MULTICWD));
    curl_easy_setopt(curl, CURLOPT_FTP_CREATE_MISSING_DIRS, 0L);
    curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    const std::string folder = UrlBelowFolder("");
    const EFtpOutcome outcome = Perform(folder.ends_with('/') ? folder : folder + "/");
    curl_easy_setopt(curl, option, nullptr);
    curl_slist_free_all(list);
    return outcome;
}

EFtpOutcome CFtpSession::DeleteFile(const std::string& remotePath) {
    if (!FtpCanCarryName(remotePath)) {
        m_strError =
            "A name with a line break or another control character cannot be sent to the server";
        return EFtpOutcome::kFailed;
    }
    // FTP deletes in the folder, after changing to it.
    if (Sftp())
        return RunCommands({"rm " + QuotedPath(m_strSftpFolder + "/" + remotePath)}, false);
    return RunCommands({"DELE " + remotePath}, true);
}

EFtpOutcome CFtpSession::FileSize(const std::string& remotePath, ERemoteSize& result,
                                  long long& bytes) {
    result = ERemoteSize::kRefused;
    bytes = -1;
    if (!FtpCanCarryName(remotePath)) {
        m_strError =
            "A name with a line break or another control character cannot be sent to the server";
        return EFtpOutcome::kFailed;
    }
    CURL* curl = Handle(m_pCurl);
    if (Sftp()) {
        // Without a body, libcurl opens and stats the file and reads none of it.
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
        const EFtpOutcome outcome = Perform(UrlBelowFolder(remotePath));
        curl_off_t length = -1;
        curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        // libcurl tells an empty file as one of unknown size: SFTP's stat always has one.
        if (outcome == EFtpOutcome::kOk) {
            result = ERemoteSize::kKnown;
            bytes = std::max<curl_off_t>(length, 0);
        } else if (outcome == EFtpOutcome::kFailed && m_nLastCode == CURLE_REMOTE_FILE_NOT_FOUND) {
            result = ERemoteSize::kMissing;
        }
        return outcome == EFtpOutcome::kLost ? outcome : EFtpOutcome::kOk;
    }
    m_replies.m_nSizeReply = -1;
    m_replies.m_nLastCode = 0;
    const EFtpOutcome outcome = RunCommands({"*SIZE " + remotePath}, true);
    if (outcome != EFtpOutcome::kOk)
        return outcome;
    const int code = m_replies.m_nLastCode;
    if (code == 213 && m_replies.m_nSizeReply >= 0) {
        result = ERemoteSize::kKnown;
        bytes = m_replies.m_nSizeReply;
    } else if (code == 500 || code == 502) {
        result = ERemoteSize::kUnknown;
    } else if (code == 550) {
        result = ERemoteSize::kMissing;
    } else {
        m_strError = "The server answered SIZE with " + std::to_string(code);
    }
    return EFtpOutcome::kOk;
}

EFtpOutcome CFtpSession::ReadFile(const std::string& remotePath, std::size_t limit,
                                  const std::function<void(std::string_view)>& sink) {
    m_bTooLarge = false;
    if (!FtpCanCarryName(remotePath)) {
        m_strError =
            "A name with a line break or another control character cannot be sent to the server";
        return EFtpOutcome::kFailed;
    }
    if (Sftp()) { // libcurl does not check the size of an SFTP download before it begins
        ERemoteSize size = ERemoteSize::kRefused;
        long long bytes = -1;
        const EFtpOutcome asked = FileSize(remotePath, size, bytes);
        if (asked == EFtpOutcome::kLost)
            return asked;
        m_bTooLarge = size == ERemoteSize::kKnown && bytes > static_cast<long long>(limit);
        if (m_bTooLarge || size == ERemoteSize::kMissing)
            return EFtpOutcome::kFailed;
    }
    CURL* curl = Handle(m_pCurl);
    curl_easy_setopt(curl, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_MULTICWD));
    curl_easy_setopt(curl, CURLOPT_FTP_CREATE_MISSING_DIRS, 0L);
    curl_easy_setopt(curl, CURLOPT_NOBODY, 0L);
    // A server that announces the size (SIZE before RETR) is refused before any byte comes,
    // and the connection stays; one cut off half way is not.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limit));
    m_pDownload = &sink;
    m_nDownloadLimit = limit;
    m_nDownloaded = 0;
    EFtpOutcome outcome = Perform(UrlBelowFolder(remotePath));
    if (outcome != EFtpOutcome::kOk && m_nDownloaded == 0 && ActiveModeFailed()) {
        SwitchToPassive();
        outcome = Perform(UrlBelowFolder(remotePath));
    }
    m_pDownload = nullptr;
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(0));
    if (m_nLastCode == CURLE_FILESIZE_EXCEEDED)
        m_bTooLarge = true;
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

void CFtpSession::SwitchToPassive() {
    curl_easy_setopt(Handle(m_pCurl), CURLOPT_FTPPORT, nullptr);
    m_bPassive = true;
    // Should libcurl have dropped the control connection with the failed data connection,
    // this one time a new login in passive mode is expected.
    m_bConnected = false;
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

EFtpOutcome CFtpSession::PutFile(const std::string& localPath, const std::string& remotePath,
                                 std::string* sha256) {
    if (!FtpCanCarryName(remotePath)) {
        m_strError =
            "A name with a line break or another control character cannot be sent to the server";
        return EFtpOutcome::kFailed;
    }
    CURL* curl = Handle(m_pCurl);
    const std::string url = UrlBelowFolder(remotePath);
    curl_easy_setopt(curl, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_MULTICWD));
    curl_easy_setopt(curl, CURLOPT_FTP_CREATE_MISSING_DIRS, static_cast<long>(CURLFTP_CREATE_DIR));
    curl_easy_setopt(curl, CURLOPT_NOBODY, 0L);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    // Asked after a store, in the file's own folder; "*": a server without SIZE is no error.
    const std::string fileName(FileNamePart(remotePath));
    // SFTP confirms what it wrote.
    curl_slist* sizeQuery =
        Sftp() ? nullptr : curl_slist_append(nullptr, ("*SIZE " + fileName).c_str());
    curl_easy_setopt(curl, CURLOPT_POSTQUOTE, sizeQuery);
    const EFtpOutcome outcome = SendFile(localPath, url, fileName, sha256);
    curl_easy_setopt(curl, CURLOPT_POSTQUOTE, nullptr);
    curl_slist_free_all(sizeQuery);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 0L);
    return outcome;
}

EFtpOutcome CFtpSession::SendFile(const std::string& localPath, const std::string& url,
                                  const std::string& fileName, std::string* sha256) {
    CURL* curl = Handle(m_pCurl);
    for (int attempt = 0;; ++attempt) {
        const CFileDescriptor file = OpenRegularFile(localPath);
        struct stat info {};
        if (!file.Valid() || ::fstat(file.Get(), &info) != 0) {
            m_strError = "Cannot read " + localPath;
            return EFtpOutcome::kFailed;
        }
        CSha256 hash;
        m_upload.m_fd = file.Get();
        m_upload.m_pHash = sha256 ? &hash : nullptr;
        // A file that shrinks while it is read ends as a failure, not as a short copy.
        curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(info.st_size));
        m_replies.m_nSizeReply = -1;
        m_replies.m_nLastCode = 0;
        const EFtpOutcome outcome = Perform(url);
        m_upload = {};
        if (outcome != EFtpOutcome::kOk && attempt == 0 && ActiveModeFailed()) {
            SwitchToPassive();
            continue;
        }
        const long long stored = m_replies.m_nSizeReply;
        const int sizeCode = m_replies.m_nLastCode;
        if (outcome == EFtpOutcome::kOk && !Sftp() && sizeCode != 213 && sizeCode != 500 &&
            sizeCode != 502) {
            m_strError = "The server confirmed " + fileName +
                         " yet does not find it (SIZE: " + std::to_string(sizeCode) + ")";
            return EFtpOutcome::kFailed;
        }
        if (outcome == EFtpOutcome::kOk && stored >= 0 && stored != info.st_size) {
            m_strError = "The server confirmed " + fileName + " yet holds " +
                         std::to_string(stored) + " of its " + std::to_string(info.st_size) +
                         " bytes";
            return EFtpOutcome::kFailed;
        }
        if (outcome == EFtpOutcome::kOk && sha256)
            *sha256 = hash.HexDigest();
        return outcome;
    }
}
