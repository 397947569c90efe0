// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The certificates an upload trusts besides the system's store, the same for the dialog and
// for scripts: the file GALVISTA_FTP_CA_FILE names, else the one SSL_CERT_FILE names.

#include <string>

// The file's path from the environment; empty when neither variable is set.
std::string TrustedCaFileFromEnvironment();

// SFTP's known_hosts and keys: $HOME/.ssh; empty without HOME.
std::string SshFolderFromEnvironment();
