// SPDX-License-Identifier: GPL-3.0-or-later
#include "ftp/ftp_address.h"

#include <charconv>

namespace {

bool IsUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

std::string PercentEncode(std::string_view part) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : part) {
        if (IsUnreserved(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

// A host name may hold letters, digits, "-", "." and "_" (seen in the wild); nothing that
// would change what the address means.
bool IsHostName(std::string_view host) {
    if (host.empty())
        return false;
    for (unsigned char c : host)
        if (!IsUnreserved(c) || c == '~')
            return false;
    return true;
}

bool IsIpv6Literal(std::string_view host) {
    if (host.size() < 2)
        return false;
    for (unsigned char c : host)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') ||
              c == ':' || c == '.'))
            return false;
    return true;
}

} // namespace

std::optional<CFtpAddress> ParseFtpServer(std::string_view text) {
    constexpr std::string_view kScheme = "ftp://";
    if (text.size() >= kScheme.size()) {
        std::string scheme(text.substr(0, kScheme.size()));
        for (char& c : scheme)
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        if (scheme == kScheme)
            text.remove_prefix(kScheme.size());
    }
    if (text.ends_with('/'))
        text.remove_suffix(1); // "ftp://host/" as a browser shows it
    CFtpAddress address;
    std::string_view host = text, port;
    if (text.starts_with('[')) {
        const std::size_t close = text.find(']');
        if (close == std::string_view::npos)
            return std::nullopt;
        host = text.substr(1, close - 1);
        std::string_view rest = text.substr(close + 1);
        if (!rest.empty() && !rest.starts_with(':'))
            return std::nullopt;
        if (!rest.empty())
            port = rest.substr(1);
        if (!IsIpv6Literal(host))
            return std::nullopt;
    } else {
        if (const std::size_t colon = text.find(':'); colon != std::string_view::npos) {
            host = text.substr(0, colon);
            port = text.substr(colon + 1);
            if (port.empty())
                return std::nullopt;
        }
        if (!IsHostName(host))
            return std::nullopt;
    }
    if (!port.empty()) {
        int value = 0;
        const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
        if (ec != std::errc() || end != port.data() + port.size() || value < 1 || value > 65535)
            return std::nullopt;
        address.m_nPort = value;
    }
    address.m_strHost = std::string(host);
    return address;
}

std::string FtpBaseUrl(const CFtpAddress& address) {
    const bool ipv6 = address.m_strHost.find(':') != std::string::npos;
    return "ftp://" + (ipv6 ? "[" + address.m_strHost + "]" : address.m_strHost) + ":" +
           std::to_string(address.m_nPort) + "/";
}

std::string FtpUrlPath(std::string_view path) {
    // The address path is relative to the login folder; "%2F" first makes it absolute.
    std::string out = path.starts_with('/') ? "%2F" : "";
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        if (!part.empty()) {
            if (!out.empty() && out != "%2F")
                out += '/';
            out += PercentEncode(part);
        }
        if (slash == std::string_view::npos)
            break;
        path.remove_prefix(slash + 1);
    }
    return out;
}
