// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which files an upload sends and deletes, given what the server's record says it holds, and
// in what order: pictures and other files first, then the pages below the folder, the pages
// of the folder itself (the main page) last, so that no page goes up before what it shows.

#include "ftp/upload_list.h"
#include "ftp/upload_manifest.h"

#include <string>
#include <vector>

struct CPlannedFile {
    CUploadFile m_file;
    CUploadedFile m_entry; // its size and time as planned; the digest is known once sent
};

struct CUploadPlan {
    std::vector<CPlannedFile> m_arrSend;
    // Remote paths the record lists that are no longer in the folder.
    std::vector<std::string> m_arrDelete;
    // What the server holds while the plan runs: the unchanged files as they are, those to
    // send as unconfirmed, those to delete still listed. Written before anything is sent, it
    // lets the next upload finish what this one leaves undone.
    CUploadManifest m_pending;
};

// `previous`: the server's record, nullptr when there is none (or a damaged one). `all`: send
// every file whatever the record says. A file whose size and time match its entry is not read;
// one whose size matches and time does not is read and compared by digest.
CUploadPlan PlanUpload(const std::vector<CUploadFile>& files, const CUploadManifest* previous,
                       bool all);
