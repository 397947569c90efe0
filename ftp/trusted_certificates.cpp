// SPDX-License-Identifier: GPL-3.0-or-later
#include "ftp/trusted_certificates.h"

#include <cstdlib>

// Reads settings from the environment, where a variable set to an empty string counts as unset, so
// an empty GALVISTA_FTP_CA_FILE falls through to SSL_CERT_FILE.
std::string TrustedCaFileFromEnvironment() {
    for (const char* variable : {"GALVISTA_FTP_CA_FILE", "SSL_CERT_FILE"}) {
        const char* path = std::getenv(variable);
        if (path && *path)
            return path;
    }
    return {};
}

std::string SshFolderFromEnvironment() {
    const char* home = std::getenv("HOME");
    return home && *home ? std::string(home) + "/.ssh" : std::string();
}
