// SPDX-License-Identifier: GPL-3.0-or-later
#include "ftp_test_servers.h"

#include "ftp/upload_manifest.h"

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <pwd.h>
#include <set>
#include <sstream>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Real servers are run as child processes for the tests, along with the keys, certificates and
// files they need. Each start function lays out its folders in the scratch folder, launches the
// child and blocks until it is ready, so the caller gets an object whose port can be used at once.
// Failures on the way are thrown as std::runtime_error or by the filesystem calls. The object owns
// the child, and its destructor sends SIGTERM. The tests then read the server's log or compare its
// root folder with what was sent.
bool Accepts(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The connection succeeds as soon as the port listens; no greeting is read. A failed socket
    // call gives -1, which fails here too and counts as not ready.
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
}

// A server in the background, its messages on the test's own output.
std::unique_ptr<CChildProgram> StartServer(const std::vector<std::string>& argv) {
    return std::make_unique<CChildProgram>(
        argv, CChildOptions{.eOut = EChildStream::Inherit, .eErr = EChildStream::Inherit});
}

// Waits until the server is ready or has ended; readiness only, nothing is timed.
template <typename Ready>
void AwaitStart(CChildProgram& server, Ready ready, const std::string& name) {
    if (!server.Started())
        throw std::runtime_error("cannot start " + name);
    // At most 3000 rounds of 10 ms, so about 30 s before giving up. Readiness is tested first, so
    // a server that is already up costs no wait.
    for (int round = 0; round < 3000; ++round) {
        if (ready())
            return;
        // This is both the pause between rounds and the check for an early exit: a server that
        // rejects its configuration fails the test at once instead of after the full limit.
        if (server.WaitFor(std::chrono::milliseconds(10)))
            throw std::runtime_error(name + " ended at start");
    }
    throw std::runtime_error(name + " did not start");
}

// A file that cannot be opened gives an empty string, not an error, so a log that does not exist
// yet reads as no lines.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

// Port 0, left by the zeroed address, lets the kernel pick a free port, and getsockname tells
// which. Nothing holds the port after the close, so callers hand it to their server right away.
int ClosedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    // getsockname reads this as the size of the buffer before it writes the real length back.
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

std::unique_ptr<CFtpTestServer> CFtpTestServer::StartVsftpd(const std::string& scratch,
                                                            const std::string& certificates) {
    // The constructor is private, so std::make_unique cannot be used here.
    std::unique_ptr<CFtpTestServer> server(new CFtpTestServer);
    server->m_strRoot = scratch + "/vsftpd-root";
    fs::create_directories(server->m_strRoot);
    fs::create_directories(scratch + "/vsftpd-empty");
    server->m_nPort = ClosedPort();
    const std::string config = scratch + "/vsftpd.conf";
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next one opens the file. background=NO keeps vsftpd in the process started here, the one
    // that is watched and later gets SIGTERM.
    std::ofstream(config) << "listen=YES\nlisten_ipv6=NO\nlisten_address=127.0.0.1\n"
                          << "listen_port=" << server->m_nPort << "\n"
                          << "run_as_launching_user=YES\nbackground=NO\nseccomp_sandbox=NO\n"
                          << "anonymous_enable=YES\nno_anon_password=YES\nlocal_enable=NO\n"
                          << "write_enable=YES\nanon_upload_enable=YES\n"
                          << "anon_mkdir_write_enable=YES\nanon_other_write_enable=YES\n"
                          << "anon_umask=022\nanon_root=" << server->m_strRoot << "\n"
                          << "secure_chroot_dir=" << scratch << "/vsftpd-empty\n"
                          << "pasv_enable=YES\npasv_address=127.0.0.1\nport_enable=YES\n"
                          << "connect_from_port_20=NO\n";
    server->m_strVsftpdLog = scratch + "/vsftpd.log";
    // Append mode matters: a plain open would empty the file and lose the settings above.
    std::ofstream(config, std::ios::app)
        << "xferlog_enable=YES\nlog_ftp_protocol=YES\nvsftpd_log_file=" << server->m_strVsftpdLog
        << "\n";
    if (!certificates.empty())
        std::ofstream(config, std::ios::app)
            << "ssl_enable=YES\nallow_anon_ssl=YES\nforce_anon_logins_ssl=YES\n"
            << "force_anon_data_ssl=YES\nrequire_ssl_reuse=NO\n"
            << "rsa_cert_file=" << certificates << "/server.pem\n"
            << "rsa_private_key_file=" << certificates << "/server.key\n";
    const int port = server->m_nPort;
    // From here on the object owns the child, so if AwaitStart throws, the destructor still stops
    // it.
    server->m_pProcess = StartServer({"vsftpd", config});
    AwaitStart(
        *server->m_pProcess, [port] { return Accepts(port); }, "vsftpd");
    return server;
}

std::unique_ptr<CFtpTestServer>
CFtpTestServer::StartScripted(const std::string& scratch, const std::vector<std::string>& options) {
    std::unique_ptr<CFtpTestServer> server(new CFtpTestServer);
    server->m_strRoot = scratch + "/scripted-root";
    server->m_strLog = scratch + "/scripted.log";
    fs::create_directories(server->m_strRoot);
    const std::string portFile = scratch + "/scripted.port";
    std::vector<std::string> argv = {GALVISTA_TEST_PYTHON,
                                     SKYFERRY_SCRIPTED_SERVER,
                                     "--root",
                                     server->m_strRoot,
                                     "--port-file",
                                     portFile,
                                     "--log",
                                     server->m_strLog};
    argv.insert(argv.end(), options.begin(), options.end());
    server->m_pProcess = StartServer(argv);
    // The script picks its own port, and the appearance of the port file means ready. A file left
    // by an earlier start in the same scratch folder would pass at once, so give each server a
    // fresh folder.
    AwaitStart(
        *server->m_pProcess, [&] { return fs::exists(portFile); }, "the scripted server");
    // std::stoi throws on empty text, so the file must hold the number by the time it exists.
    server->m_nPort = std::stoi(ReadFile(portFile));
    return server;
}

std::unique_ptr<CSshTestServer> CSshTestServer::Start(const std::string& scratch) {
    std::unique_ptr<CSshTestServer> server(new CSshTestServer);
    server->m_strRoot = scratch + "/sftp-root";
    server->m_strSshFolder = scratch + "/client-ssh";
    server->m_strKeys = scratch + "/sshd";
    for (const std::string& folder : {server->m_strRoot, server->m_strSshFolder, server->m_strKeys})
        fs::create_directories(folder);
    const std::string& keys = server->m_strKeys;
    // The empty passphrase after -N keeps ssh-keygen from asking. It would also ask before
    // overwriting a key, another reason for a fresh scratch folder.
    for (const std::string& key :
         {keys + "/host_key", keys + "/other_host_key", server->m_strSshFolder + "/id_ed25519"}) {
        const CProgramResult made =
            RunChildProgram({"ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f", key});
        if (made.nStatus != 0)
            throw std::runtime_error("ssh-keygen failed: " + made.strErr);
    }
    // The client's public key becomes the whole list of accepted keys, so id_ed25519 is the one
    // key that can log in.
    fs::copy_file(server->m_strSshFolder + "/id_ed25519.pub", keys + "/authorized_keys");
    std::ofstream(server->m_strSshFolder + "/known_hosts");
    // As root, sshd wants the folder its unprivileged part runs in, as the service makes it.
    if (::geteuid() == 0)
        fs::create_directories("/run/sshd");
    server->m_nPort = ClosedPort();
    const std::string config = keys + "/sshd_config";
    // StrictModes no is needed because sshd otherwise ignores authorized_keys when the folders
    // above it have loose owners or permissions, as temporary folders may. The -d option makes
    // Root() the folder a session starts in.
    std::ofstream(config) << "ListenAddress 127.0.0.1\nPort " << server->m_nPort << "\n"
                          << "HostKey " << keys << "/host_key\nPidFile none\n"
                          << "AuthorizedKeysFile " << keys << "/authorized_keys\n"
                          << "StrictModes no\nUsePAM no\nPasswordAuthentication no\n"
                          << "KbdInteractiveAuthentication no\nLogLevel ERROR\n"
                          << "Subsystem sftp internal-sftp -d " << server->m_strRoot << "\n";
    const int port = server->m_nPort;
    // sshd insists on an absolute path because it runs itself again for connections. -D keeps it
    // in the foreground as our child, and -e sends its log to the inherited error output.
    server->m_pProcess = StartServer({"/usr/sbin/sshd", "-D", "-e", "-f", config});
    AwaitStart(
        *server->m_pProcess, [port] { return Accepts(port); }, "sshd");
    return server;
}

CSshTestServer::~CSshTestServer() {
    // Null when Start threw before the launch, for example because ssh-keygen failed.
    if (m_pProcess)
        m_pProcess->Signal(SIGTERM);
}

std::string CSshTestServer::Login() const {
    // An sshd without root rights can only log in the user it runs as. The entry is static storage
    // of the C library, so the name is copied out; an unknown user gives an empty name.
    const passwd* user = ::getpwuid(::geteuid());
    return user ? user->pw_name : "";
}

std::string CSshTestServer::HostKeyFingerprint() const {
    const CProgramResult listed =
        RunChildProgram({"ssh-keygen", "-l", "-f", m_strKeys + "/host_key.pub"});
    // The line reads "256 SHA256:... comment (ED25519)", so the second word is the fingerprint. If
    // the command printed nothing, the result is empty.
    std::istringstream words(listed.strOut);
    std::string bits, fingerprint;
    words >> bits >> fingerprint;
    return fingerprint;
}

void CSshTestServer::WriteKnownHosts(bool other) const {
    std::istringstream key(ReadFile(m_strKeys + (other ? "/other_host_key.pub" : "/host_key.pub")));
    std::string type, base64;
    key >> type >> base64;
    // Opening truncates the file, so each call replaces the earlier entry instead of adding one.
    // OpenSSH writes hosts on a port other than 22 as "[host]:port"; a bare address would not
    // match.
    std::ofstream(m_strSshFolder + "/known_hosts")
        << "[127.0.0.1]:" << m_nPort << " " << type << " " << base64 << "\n";
}

CFtpTestServer::~CFtpTestServer() {
    if (m_pProcess)
        m_pProcess->Signal(SIGTERM); // and its destructor waits for it
}

// The log is read afresh on each call, so the result shows what the server had written by then.
std::vector<std::string> CFtpTestServer::LogLines() const {
    std::vector<std::string> lines;
    std::istringstream in(ReadFile(m_strLog));
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string CFtpTestServer::VsftpdLog() const {
    return ReadFile(m_strVsftpdLog);
}

int CFtpTestServer::CountLog(const std::string& line) const {
    int count = 0;
    // Whole lines are compared: "STOR a" does not count "STOR a.jpg".
    for (const std::string& logged : LogLines())
        count += logged == line ? 1 : 0;
    return count;
}

// The folder must exist already, as nothing here creates it.
void MakeTestCertificates(const std::string& folder) {
    const std::string ext = folder + "/server.ext";
    // Clients match an IP address against subjectAltName, not the common name. It goes into a file
    // because "openssl x509 -req" takes extensions from -extfile and does not copy them from the
    // request by default.
    std::ofstream(ext) << "subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n";
    // Only builds the command line for a self-signed CA; the loop below runs it. -nodes leaves the
    // key unencrypted, so no passphrase is asked for.
    auto ca = [&](const std::string& name, const std::string& subject) {
        return std::vector<std::string>{"openssl",  "req",
                                        "-x509",    "-newkey",
                                        "rsa:2048", "-nodes",
                                        "-keyout",  folder + "/" + name + ".key",
                                        "-out",     folder + "/" + name + ".pem",
                                        "-days",    "2",
                                        "-subj",    subject};
    };
    // The order counts: the last step signs server.csr with ca.pem and ca.key, which earlier steps
    // write.
    const std::vector<std::vector<std::string>> steps = {
        ca("ca", "/CN=Skyferry Test CA"),
        ca("other-ca", "/CN=Unrelated Test CA"),
        {"openssl", "req", "-newkey", "rsa:2048", "-nodes", "-keyout", folder + "/server.key",
         "-out", folder + "/server.csr", "-subj", "/CN=127.0.0.1"},
        {"openssl", "x509", "-req", "-in", folder + "/server.csr", "-CA", folder + "/ca.pem",
         "-CAkey", folder + "/ca.key", "-CAcreateserial", "-out", folder + "/server.pem", "-days",
         "2", "-extfile", ext},
    };
    for (const std::vector<std::string>& step : steps) {
        const CProgramResult result = RunChildProgram(step);
        if (result.nStatus != 0)
            throw std::runtime_error("openssl failed: " + step[1] + ": " + result.strErr);
    }
}

void WriteTestFile(const std::string& path, std::size_t size, unsigned seed) {
    std::string data(size, '\0');
    // Unsigned arithmetic wraps by definition, so the same seed and size give the same bytes on
    // each run.
    unsigned state = seed * 2654435761u + 1;
    for (char& c : data) {
        state = state * 1103515245u + 12345u;
        // Bits 16 to 23 are used because the lowest bits of such a generator repeat after a few
        // steps. With seed 0 the state goes from 1 to 1103527590; shifted by 16 that is 16838, or
        // 0x41C6, so the first byte is 0xC6.
        c = static_cast<char>(state >> 16);
    }
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary).write(data.data(), static_cast<std::streamsize>(size));
}

std::vector<std::string> CompareUpload(const std::string& local,
                                       const std::vector<std::string>& expected,
                                       const std::string& remote) {
    std::vector<std::string> differences;
    std::set<std::string> wanted(expected.begin(), expected.end());
    for (const std::string& relative : expected) {
        const std::string there = remote + "/" + relative;
        // A folder of that name counts as missing too. Checking first also keeps an absent file
        // from passing as equal to an empty local one, since ReadFile returns "" for both.
        if (!fs::is_regular_file(there))
            differences.push_back("missing: " + relative);
        else if (ReadFile(there) != ReadFile(local + "/" + relative))
            differences.push_back("differs: " + relative);
    }
    // The iterator throws on a folder that is not there; without one, the "missing" lines already
    // tell the story.
    if (fs::is_directory(remote))
        for (const auto& entry : fs::recursive_directory_iterator(remote))
            if (entry.is_regular_file()) {
                const std::string relative = fs::relative(entry.path(), remote).string();
                // Names must match as text, so expected paths are written like "sources/p1.jpg",
                // without "./". The upload's own record is excused only directly under the remote
                // folder; a copy deeper down is reported.
                if (!wanted.contains(relative) && relative != g_strUploadManifest)
                    differences.push_back("unexpected: " + relative);
            }
    return differences;
}
