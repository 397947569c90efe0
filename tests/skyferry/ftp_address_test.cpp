// SPDX-License-Identifier: GPL-3.0-or-later
// What the server box and the subfolder box turn into: the host and port to connect to, and
// address paths that reach the server as typed.
#include "ftp/ftp_address.h"

#include <gtest/gtest.h>

namespace {

// Three functions are checked against fixed tables: ParseFtpServer turns typed text into host,
// port and protocol, FtpBaseUrl turns those back into a URL, and FtpUrlPath encodes a folder path
// to go behind it. The tests share no state, so they can run in any order. The table loops stream
// the typed text into each expectation, so a failure names its row.
struct CServerCase {
    const char* m_szTyped;
    bool m_bValid;
    const char* m_szHost;
    int m_nPort;
    EUploadProtocol m_eProtocol = EUploadProtocol::kFtp;
};

TEST(FtpAddress, ServerBox) {
    const CServerCase cases[] = {
        {"ftp.example.com", true, "ftp.example.com", 21},
        {"ftp.example.com:2121", true, "ftp.example.com", 2121},
        {"ftp://ftp.example.com", true, "ftp.example.com", 21},
        {"FTP://ftp.example.com:990/", true, "ftp.example.com", 990},
        {"127.0.0.1:21", true, "127.0.0.1", 21},
        {"[::1]:2121", true, "::1", 2121},
        {"", false, "", 0},
        {"ftp://", false, "", 0},
        {"host:", false, "", 0},
        {"host:0", false, "", 0},
        {"host:65536", false, "", 0},
        {"host:21x", false, "", 0},
        {"user@host", false, "", 0},
        {"host/folder", false, "", 0},
        {"host name", false, "", 0},
        {"ho%41st", false, "", 0},
        {"[fe80::1%25eth0]", false, "", 0},
        {"host~", false, "", 0},
        {"[::1", false, "", 0},
        {"http://host", false, "", 0},
        {"ftps://host", true, "host", 990, EUploadProtocol::kFtps},
        {"sftp://host", true, "host", 22, EUploadProtocol::kSftp},
        {"SFTP://host:2222/", true, "host", 2222, EUploadProtocol::kSftp},
        {"sftp://user@host", false, "", 0},
        {"scp://host", false, "", 0},
    };
    for (const CServerCase& row : cases) {
        const std::optional<CFtpAddress> address = ParseFtpServer(row.m_szTyped);
        EXPECT_EQ(address.has_value(), row.m_bValid) << row.m_szTyped;
        // EXPECT_EQ does not end the test, so a wrongly rejected row must not reach the
        // dereference. The "" and 0 in rejected rows are never compared.
        if (address && row.m_bValid) {
            EXPECT_EQ(address->m_strHost, row.m_szHost) << row.m_szTyped;
            EXPECT_EQ(address->m_nPort, row.m_nPort) << row.m_szTyped;
            EXPECT_EQ(address->m_eProtocol, row.m_eProtocol) << row.m_szTyped;
        }
    }
}

// The parser strips the brackets from "[::1]:2121"; they must come back here, or the colons of the
// address would run into the port.
TEST(FtpAddress, BaseUrlBracketsIpv6) {
    EXPECT_EQ(FtpBaseUrl({"example.com", 21}), "ftp://example.com:21/");
    EXPECT_EQ(FtpBaseUrl({"::1", 2121}), "ftp://[::1]:2121/");
    EXPECT_EQ(FtpBaseUrl({"::1", 22, EUploadProtocol::kSftp}), "sftp://[::1]:22/");
}

TEST(FtpAddress, PathsEncodedPartByPart) {
    // In an FTP URL a plain leading slash only separates host and path, so an absolute path needs
    // "%2F". Empty parts elsewhere vanish, and ";" is encoded lest ";type=a" be read as a transfer
    // type.
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"www", "www"},
        {"www/holiday", "www/holiday"},
        {"a b/#1/100%", "a%20b/%231/100%25"},
        {"/pub/x", "%2Fpub/x"},
        {"/", "%2F"},
        {"a//b/", "a/b"},
        {"\xC3\xBC?", "%C3%BC%3F"},
        {"..;type=a", "..%3Btype%3Da"},
    };
    for (const auto& [typed, encoded] : cases)
        EXPECT_EQ(FtpUrlPath(typed), encoded) << typed;
}

} // namespace
