// SPDX-License-Identifier: GPL-3.0-or-later
#include "ftp/trusted_certificates.h"

#include <cstdlib>

std::string TrustedCaFileFromEnvironment() {
    for (const char* variable : {"GALVISTA_FTP_CA_FILE", "SSL_CERT_FILE"}) {
        const char* path = std::getenv(variable);
        if (path && *path)
            return path;
    }
    return {};
}
