// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/upload_option.h"

#include "cli/publisher.h"

#include "engine/url_encode.h"
#include "ftp/ftp_address.h"
#include "ftp/ftp_session.h"
#include "ftp/transfer.h"
#include "ftp/trusted_certificates.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Handles the upload that may follow a publication: takes its options out of the command line,
// checks the address and runs the transfer. ParsePublishOptions knows neither option and would
// refuse them, so TakeUploadOption has to see the arguments first. The address becomes a
// CUploadTarget, written only after every check has passed. RunUpload later combines it with the
// password, certificate and SSH settings from the environment, hands all of it to Transfer, and
// turns the outcome into an exit status.
constexpr char kOption[] = "--upload";
constexpr char kAllOption[] = "--upload-all";

bool PercentDecode(const std::string& text, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Both digits must lie inside the text, so "%4" at the end is refused. In "a%20b" the
        // digits 2 and 0 give 2*16+0 = 32, a blank.
        const int high = i + 2 < text.size() ? HexDigitValue(text[i + 1]) : -1;
        const int low = i + 2 < text.size() ? HexDigitValue(text[i + 2]) : -1;
        if (high < 0 || low < 0)
            return false;
        out += static_cast<char>(high * 16 + low);
        // Skips the two digits; the loop's own step passes the percent sign.
        i += 2;
    }
    return true;
}

// Status lines go to a terminal: whatever a server or a file name slipped into them is shown
// escaped, line by line, so it cannot retitle, clear or overwrite the screen.
class CStderrEvents : public ITransferEvents {
  public:
    // Keeps a reference, so the stream must outlive this object.
    explicit CStderrEvents(std::ostream& err) : m_err(err) {}
    void SetStatus(const std::string& text) override {
        m_err << "upload: " << PrintableStatus(text) << '\n';
    }
    void SetProgress(int, int) override {}
    // There is nobody to ask in a command-line run, so the answer is yes, in line with
    // m_bCreateSubfolder in RunUpload.
    bool AskCreateSubfolder() override { return true; }
    void Disconnected() override {}

  private:
    std::ostream& m_err;
};

} // namespace

bool ParseUploadUrl(const std::string& url, CUploadTarget& target, std::string& error) {
    std::string scheme;
    for (const char* known : {"ftp://", "ftps://", "sftp://"})
        if (url.starts_with(known))
            scheme = known;
    if (scheme.empty()) {
        error = "--upload needs an ftp://, ftps:// or sftp:// address";
        return false;
    }
    const std::string rest = url.substr(scheme.size());
    const std::size_t slash = rest.find('/');
    const std::string authority = rest.substr(0, slash);
    const std::string path = slash == std::string::npos ? "" : rest.substr(slash + 1);
    // The last @ separates user and host, so a login that holds one itself works: "me@site@host"
    // is the user "me@site" on "host".
    const std::size_t at = authority.rfind('@');
    if (at == std::string::npos || at == 0) {
        error = "--upload needs a user: ftp://USER@HOST/SUBFOLDER";
        return false;
    }
    const std::string user = authority.substr(0, at);
    // Comes before the messages that quote the whole URL, and its own message leaves the URL out,
    // so a password typed here is not printed. A colon that belongs to the login can be written as
    // %3A.
    if (user.find(':') != std::string::npos) {
        error = "--upload takes no password; use GALVISTA_FTP_PASSWORD or ~/.netrc";
        return false;
    }
    const std::string host = authority.substr(at + 1);
    // Plain FTP passes the bare host; the other two schemes stay in front of it, since the server
    // text is what carries the protocol.
    const std::string server = scheme == "ftp://" ? host : scheme + host;
    if (host.empty() || !ParseFtpServer(server)) {
        error = "--upload: not a server: \"" + host + "\"";
        return false;
    }
    CUploadTarget parsed;
    parsed.m_strServer = server;
    // Decoded only after the splitting, so that %40 or %2F in the user becomes part of the name
    // and not a separator.
    if (!PercentDecode(user, parsed.m_strLogin) || !PercentDecode(path, parsed.m_strSubfolder)) {
        error = "--upload: bad %-escape in \"" + url + "\"";
        return false;
    }
    // Checked after decoding, because %0A turns into a line break only there. FTP commands are
    // lines, and a break inside a name would end one early.
    if (!FtpCanCarryName(parsed.m_strLogin) || !FtpCanCarryName(parsed.m_strSubfolder)) {
        error = "--upload: a line break or another control character in the user or the "
                "subfolder of \"" +
                url + "\"";
        return false;
    }
    // "a/b/" becomes "a/b"; a path of slashes alone becomes empty.
    while (parsed.m_strSubfolder.ends_with('/'))
        parsed.m_strSubfolder.pop_back();
    target = parsed;
    return true;
}

bool TakeUploadOption(std::vector<std::string>& args, std::optional<CUploadTarget>& target,
                      std::string& error) {
    // Removed before the scan below, so that "--upload --upload-all ADDRESS" still finds the
    // address right after --upload.
    const auto all = std::find(args.begin(), args.end(), kAllOption);
    const bool sendAll = all != args.end();
    if (sendAll)
        args.erase(all);
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string value;
        std::size_t taken = 1;
        if (args[i] == kOption) {
            if (i + 1 >= args.size()) {
                error = std::string("missing value for ") + kOption;
                return false;
            }
            value = args[i + 1];
            taken = 2;
        } else if (args[i].starts_with(std::string(kOption) + "=")) {
            // sizeof counts the closing null: 8 characters and 1 make 9, exactly the length of
            // "--upload=".
            value = args[i].substr(sizeof kOption);
        } else {
            continue;
        }
        CUploadTarget parsed;
        if (!ParseUploadUrl(value, parsed, error))
            return false;
        // A repeated --upload replaces the target, but each address has to be valid.
        target = parsed;
        args.erase(args.begin() + static_cast<std::ptrdiff_t>(i),
                   args.begin() + static_cast<std::ptrdiff_t>(i + taken));
        // The next argument has moved into position i, so the loop's step must land there again.
        // At 0 the unsigned index wraps round and the step brings it back to 0.
        --i;
    }
    if (sendAll && !target) {
        error = std::string(kAllOption) + " needs " + kOption;
        return false;
    }
    if (target)
        target->m_bChangedOnly = !sendAll;
    return true;
}

int RunUpload(const CUploadTarget& target, const std::string& folder, std::ostream& err,
              const CStopRequest& stop) {
    CTransferRequest request;
    request.m_strUploadFolder = folder;
    request.m_strServer = target.m_strServer;
    request.m_strLogin = target.m_strLogin;
    request.m_strSubfolder = target.m_strSubfolder;
    request.m_bCreateSubfolder = true;
    request.m_bChangedOnly = target.m_bChangedOnly;
    CFtpSessionSettings settings;
    // A variable that is set wins even when empty; the .netrc file is named only when it is
    // absent.
    if (const char* password = std::getenv("GALVISTA_FTP_PASSWORD"))
        request.m_strPassword = password;
    else if (const char* home = std::getenv("HOME"))
        settings.m_strNetrcFile = std::string(home) + "/.netrc";
    settings.m_strCaFile = TrustedCaFileFromEnvironment();
    settings.m_strSshFolder = SshFolderFromEnvironment();
    CStderrEvents events(err);
    const CTransferOutcome outcome =
        Transfer(request, settings, events, [&stop] { return stop.Requested(); });
    // A stop cuts the connection; that is the stop's outcome, not a failed connection.
    if (stop.Requested()) {
        err << "galvista-publish: stopped during the upload\n";
        return kExitStopped;
    }
    switch (outcome.m_eResult) {
    case ETransferResult::kComplete:
        return 0;
    case ETransferResult::kTerminated:
        return kExitUploadConnection;
    // The connection and login have a status of their own; every other result counts as a plain
    // failure, with the same value as kExitFailure.
    default:
        return 1;
    }
}

const char* UploadUsage() {
    // Starts with a line break, unlike PublishUsage, so printing it after that text leaves a blank
    // line between them.
    return R"(
  --upload ftp://USER@HOST[:PORT]/SUBFOLDER
  --upload ftps://USER@HOST[:PORT]/SUBFOLDER
  --upload sftp://USER@HOST[:PORT]/SUBFOLDER
                             after a successful run, upload the destination folder
                             with its pages folders and hidden files (.htaccess too),
                             without _comments.txt and the programs' own .galvista-*
                             files, into SUBFOLDER below the login folder, creating
                             each missing level of it. Only files that changed since
                             the last upload there are sent, pictures before pages and
                             the main page last; files an earlier upload sent that are
                             gone from the folder are deleted on the server, no other,
                             and only while the server holds them as they were sent.
                             A hidden file .galvista-upload in SUBFOLDER records what
                             was sent; the folder keeps a hidden copy of it for each
                             place it goes to (.galvista-upload-<16 hex digits>), which
                             is believed when the server's record differs from it.
                             ftp:// uses TLS when the server offers it; ftps:// uses
                             TLS from the start (port 990); sftp:// uses SSH (port 22):
                             the server's host key must be in ~/.ssh/known_hosts (an
                             unknown or changed key is refused and its SHA256
                             fingerprint shown); keys come from ssh-agent or ~/.ssh/id_*.
                             The password comes from GALVISTA_FTP_PASSWORD, else from
                             ~/.netrc. Certificates trusted: the system's store and the
                             file named by GALVISTA_FTP_CA_FILE, else by SSL_CERT_FILE.
                             Exit status 3: the connection or the login failed; 1: a
                             file could not be uploaded.
  --upload-all               with --upload: send every file, changed or not.
)";
}
