// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// galvista-publish --upload ftp|ftps|sftp://USER@HOST[:PORT]/SUBFOLDER: after a successful
// run the destination folder goes to the server as Skyferry sends it (only what changed since
// the last upload; everything with --upload-all), the subfolder created without asking. The
// password never comes from the command line: GALVISTA_FTP_PASSWORD, else ~/.netrc; SFTP
// tries the keys of ssh-agent and ~/.ssh first.

#include "engine/stop_request.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

inline constexpr int kExitUploadConnection = 3; // the connection or the login failed

struct CUploadTarget {
    std::string m_strServer; // "host:port", with "ftps://" or "sftp://" before it for those
    std::string m_strLogin;
    std::string m_strSubfolder; // relative to the login folder; empty: the login folder
    bool m_bChangedOnly = true; // false with --upload-all
};

// "SCHEME://USER@HOST[:PORT][/SUBFOLDER]" with the scheme ftp, ftps or sftp, the user and the
// subfolder percent-decoded. False, with a reason, for another scheme, a missing user, a
// password in the address, a bad host.
bool ParseUploadUrl(const std::string& url, CUploadTarget& target, std::string& error);

// Takes "--upload URL" or "--upload=URL", and "--upload-all", out of the arguments, so the
// rest parse as before.
bool TakeUploadOption(std::vector<std::string>& args, std::optional<CUploadTarget>& target,
                      std::string& error);

// Uploads `folder`; every status line goes to `err`. 0 when every file arrived, 1 when one
// did not (or the subfolder could not be made), 3 when the connection or login failed.
int RunUpload(const CUploadTarget& target, const std::string& folder, std::ostream& err,
              const CStopRequest& stop);

// The lines --help adds for the option.
const char* UploadUsage();
