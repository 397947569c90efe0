// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the user types as the server: "host", "host:port" or "SCHEME://host[:port]" with the
// scheme ftp (TLS when the server offers it), ftps (TLS from the first byte) or sftp, and the
// addresses the transfer builds from it.

#include <optional>
#include <string>
#include <string_view>

inline constexpr int kDefaultFtpPort = 21;

enum class EUploadProtocol { kFtp, kFtps, kSftp };

struct CFtpAddress {
    std::string m_strHost; // a name or an address; an IPv6 address without brackets
    int m_nPort = kDefaultFtpPort;
    EUploadProtocol m_eProtocol = EUploadProtocol::kFtp;
};

// The port a scheme uses when the address names none: 21, 990 or 22.
int DefaultPort(EUploadProtocol protocol);
// "ftp", "ftps" or "sftp": the address's scheme, and the name libcurl knows the protocol by.
const char* SchemeName(EUploadProtocol protocol);

// Nothing for an empty host, a port outside 1..65535, or anything after the host and port
// (a path, a user, blanks). Without a scheme the address is ftp.
std::optional<CFtpAddress> ParseFtpServer(std::string_view text);

// "SCHEME://host:port/" with the host in brackets when it is an IPv6 address.
std::string FtpBaseUrl(const CFtpAddress& address);

// A folder path for an address: every "/"-separated part percent-encoded on its own (so
// blanks, "#", "%" and UTF-8 reach the server as typed), empty parts dropped, and a leading
// "/" kept as an absolute path. No trailing "/".
std::string FtpUrlPath(std::string_view path);
