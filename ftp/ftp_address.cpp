// SPDX-License-Identifier: GPL-3.0-or-later
#include "ftp/ftp_address.h"

#include <charconv>
#include <curl/curl.h>
#include <memory>

namespace {

struct CUrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
using CUrlPtr = std::unique_ptr<CURLU, CUrlDeleter>;

// One part of a parsed address; nothing when the address has no such part.
std::optional<std::string> UrlPart(CURLU* url, CURLUPart part) {
    char* text = nullptr;
    if (curl_url_get(url, part, &text, 0) != CURLUE_OK)
        return std::nullopt;
    std::string value(text);
    curl_free(text);
    return value;
}

// A host name may hold letters, digits, "-", "." and "_" (seen in the wild). libcurl takes
// more; nothing else is let through, so that nothing changes what the address means.
bool IsHostName(std::string_view host) {
    for (unsigned char c : host)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
              c == '-' || c == '.' || c == '_'))
            return false;
    return !host.empty();
}

std::optional<EUploadProtocol> ProtocolOfScheme(const std::optional<std::string>& scheme) {
    for (EUploadProtocol protocol :
         {EUploadProtocol::kFtp, EUploadProtocol::kFtps, EUploadProtocol::kSftp})
        if (scheme == SchemeName(protocol))
            return protocol;
    return std::nullopt;
}

} // namespace

const char* SchemeName(EUploadProtocol protocol) {
    switch (protocol) {
    case EUploadProtocol::kFtps:
        return "ftps";
    case EUploadProtocol::kSftp:
        return "sftp";
    case EUploadProtocol::kFtp:
        break;
    }
    return "ftp";
}

int DefaultPort(EUploadProtocol protocol) {
    switch (protocol) {
    case EUploadProtocol::kFtps:
        return 990;
    case EUploadProtocol::kSftp:
        return 22;
    case EUploadProtocol::kFtp:
        break;
    }
    return kDefaultFtpPort;
}

std::optional<CFtpAddress> ParseFtpServer(std::string_view text) {
    // No escapes: libcurl would decode "%41" in a host to "A"; the host is taken as typed.
    if (text.find('%') != std::string_view::npos)
        return std::nullopt;
    std::string url(text);
    if (url.find("://") == std::string::npos)
        url = "ftp://" + url;
    CUrlPtr parts(curl_url());
    if (!parts || curl_url_set(parts.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK)
        return std::nullopt;
    // libcurl lets "host:" pass as the default port.
    if (url.ends_with(":") || url.ends_with(":/"))
        return std::nullopt;
    const std::optional<std::string> scheme = UrlPart(parts.get(), CURLUPART_SCHEME);
    const std::optional<std::string> path = UrlPart(parts.get(), CURLUPART_PATH);
    // "ftp://host/" as a browser shows it; no path, user, query or zone beyond that.
    const std::optional<EUploadProtocol> protocol = ProtocolOfScheme(scheme);
    if (!protocol || (path && *path != "/") || UrlPart(parts.get(), CURLUPART_USER) ||
        UrlPart(parts.get(), CURLUPART_PASSWORD) || UrlPart(parts.get(), CURLUPART_OPTIONS) ||
        UrlPart(parts.get(), CURLUPART_QUERY) || UrlPart(parts.get(), CURLUPART_FRAGMENT) ||
        UrlPart(parts.get(), CURLUPART_ZONEID))
        return std::nullopt;
    std::string host = UrlPart(parts.get(), CURLUPART_HOST).value_or("");
    if (host.starts_with('[') && host.ends_with(']'))
        host = host.substr(1, host.size() - 2); // libcurl has checked the IPv6 address
    else if (!IsHostName(host))
        return std::nullopt;
    CFtpAddress address;
    address.m_eProtocol = *protocol;
    address.m_nPort = DefaultPort(*protocol);
    if (const std::optional<std::string> port = UrlPart(parts.get(), CURLUPART_PORT)) {
        int value = 0;
        const auto [end, ec] = std::from_chars(port->data(), port->data() + port->size(), value);
        if (ec != std::errc() || end != port->data() + port->size() || value < 1 || value > 65535)
            return std::nullopt;
        address.m_nPort = value;
    }
    address.m_strHost = host;
    return address;
}

std::string FtpBaseUrl(const CFtpAddress& address) {
    const bool ipv6 = address.m_strHost.find(':') != std::string::npos;
    CUrlPtr parts(curl_url());
    const std::string host = ipv6 ? "[" + address.m_strHost + "]" : address.m_strHost;
    const std::string port = std::to_string(address.m_nPort);
    if (parts &&
        curl_url_set(parts.get(), CURLUPART_SCHEME, SchemeName(address.m_eProtocol), 0) ==
            CURLUE_OK &&
        curl_url_set(parts.get(), CURLUPART_HOST, host.c_str(), 0) == CURLUE_OK &&
        curl_url_set(parts.get(), CURLUPART_PORT, port.c_str(), 0) == CURLUE_OK)
        return UrlPart(parts.get(), CURLUPART_URL).value_or("");
    return {}; // out of memory: libcurl then refuses the empty address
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
            // Everything but letters, digits and "-._~" is escaped.
            char* escaped = curl_easy_escape(nullptr, part.data(), static_cast<int>(part.size()));
            if (escaped)
                out += escaped;
            curl_free(escaped);
        }
        if (slash == std::string_view::npos)
            break;
        path.remove_prefix(slash + 1);
    }
    return out;
}
