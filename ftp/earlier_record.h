// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The record an upload goes by: the one on the server, read as it arrives within its limits,
// or this computer's copy of the last record written there when the server's differs from it.

#include "ftp/ftp_session.h"
#include "ftp/transfer.h"
#include "ftp/upload_manifest.h"

#include <optional>
#include <string>

struct CEarlierRecord {
    EFtpOutcome m_eRead = EFtpOutcome::kOk; // kLost: the connection went while reading it
    std::string m_strWhy;                   // with kLost: what happened
    // Nothing when there is no record to go by: every file is sent, none deleted.
    std::optional<CUploadManifest> m_record;
};

// Reads the server's record and the copy `copyName` in `uploadFolder`, for a folder of
// `files` files; tells the status line what was not believed and why.
CEarlierRecord ReadEarlierRecord(CFtpSession& session, const std::string& uploadFolder,
                                 const std::string& copyName, std::size_t files,
                                 ITransferEvents& events);
