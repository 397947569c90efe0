// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Real FTP servers for the tests, on free ports of 127.0.0.1 only: vsftpd (as users meet it)
// and a scripted server that injects faults. Each runs in its own scratch folder and is
// stopped when its object goes.

#include "tests/support/child_program.h"
#include "tests/support/scratch_folder.h"

#include <memory>
#include <string>
#include <vector>

class CFtpTestServer {
  public:
    // vsftpd with anonymous uploads ("anonymous", no password) into Root(). With a
    // certificate folder (see MakeTestCertificates) it demands TLS for the login and every
    // data connection, and logs the commands it receives to VsftpdLog().
    static std::unique_ptr<CFtpTestServer> StartVsftpd(const std::string& scratch,
                                                       const std::string& certificates = {});
    // The scripted server (user "alice", password "secret") with extra options of its own
    // (see scripted_ftp_server.py).
    static std::unique_ptr<CFtpTestServer> StartScripted(const std::string& scratch,
                                                         const std::vector<std::string>& options);
    ~CFtpTestServer();

    int Port() const { return m_nPort; }
    std::string Address() const { return "127.0.0.1:" + std::to_string(m_nPort); }
    const std::string& Root() const { return m_strRoot; }
    // The scripted server's lines ("CONNECT", "PASS tls", "STOR name", ...).
    std::vector<std::string> LogLines() const;
    int CountLog(const std::string& line) const;
    std::string VsftpdLog() const;

  private:
    CFtpTestServer() = default;
    std::unique_ptr<CChildProgram> m_pProcess; // told to stop when the object goes
    int m_nPort = 0;
    std::string m_strRoot;
    std::string m_strLog;
    std::string m_strVsftpdLog;
};

// OpenSSH's sshd serving SFTP to the current user, with its own configuration, host key and
// accepted client key in the scratch folder. The SFTP login folder is Root().
class CSshTestServer {
  public:
    static std::unique_ptr<CSshTestServer> Start(const std::string& scratch);
    ~CSshTestServer();

    std::string Address() const { return "sftp://127.0.0.1:" + std::to_string(m_nPort); }
    const std::string& Root() const { return m_strRoot; }
    // A ~/.ssh for the client: id_ed25519 (the key the server accepts) and a known_hosts
    // that does not list the server yet.
    const std::string& SshFolder() const { return m_strSshFolder; }
    std::string Login() const;
    // The host key as ssh-keygen -l shows it: "SHA256:...".
    std::string HostKeyFingerprint() const;
    // Lists the server's host key (or, with `other`, a key it does not have) in known_hosts.
    void WriteKnownHosts(bool other) const;

  private:
    CSshTestServer() = default;
    std::unique_ptr<CChildProgram> m_pProcess;
    int m_nPort = 0;
    std::string m_strRoot;
    std::string m_strSshFolder;
    std::string m_strKeys; // the server's side: host keys, authorized_keys, configuration
};

// A port on 127.0.0.1 where nothing listens (bound once, then released).
int ClosedPort();

// A test CA and a server certificate for 127.0.0.1 signed by it, made with openssl, plus a
// second CA that signed nothing. Files: ca.pem, other-ca.pem, server.pem, server.key.
void MakeTestCertificates(const std::string& folder);

// Writes `size` bytes of a repeating pattern seeded by `seed` (binary: CR, LF and NUL too).
void WriteTestFile(const std::string& path, std::size_t size, unsigned seed);

// Differences between the uploaded files (relative paths) under `local` and what is under
// `remote`: missing, differing and unexpected files, one line each. Empty when they agree.
std::vector<std::string> CompareUpload(const std::string& local,
                                       const std::vector<std::string>& expected,
                                       const std::string& remote);
