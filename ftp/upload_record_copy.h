// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// This computer's copy of the last record an upload wrote to the server, kept hidden in the
// upload folder and never uploaded. One folder may go to several places, so each place has a
// copy of its own, named after a digest of the scheme, host, port, login and remote folder:
// ".galvista-upload-" and 16 hex digits. A server's record that differs from the copy was
// changed by someone else, and the copy is believed instead.

#include "ftp/ftp_address.h"

#include <optional>
#include <string>
#include <string_view>

// The copy's file name for uploads of the folder to `remoteFolder` (as typed, relative to the
// login folder, or absolute) on `address` as `login`.
std::string UploadRecordCopyName(const CFtpAddress& address, const std::string& login,
                                 const std::string& remoteFolder);
bool IsUploadRecordCopyName(std::string_view name);

// The copy's text; nothing when there is none or it cannot be read whole.
std::optional<std::string> ReadUploadRecordCopy(const std::string& uploadFolder,
                                                const std::string& name);
// Replaces the copy with `text`; false when the folder cannot take it.
bool WriteUploadRecordCopy(const std::string& uploadFolder, const std::string& name,
                           const std::string& text);
