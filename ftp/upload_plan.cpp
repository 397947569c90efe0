// SPDX-License-Identifier: GPL-3.0-or-later
#include "ftp/upload_plan.h"

#include "platform/digest/sha256.h"
#include "platform/files/fs_file_stamp.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <set>

namespace {

// Decides for each local file whether to send it, by comparing it with its entry in the previous
// record, and then sorts what is sent. PlanUpload enters each file in m_pending, with its known
// digest if unchanged, otherwise with an empty one and also in m_arrSend. Recorded paths missing
// locally go to m_arrDelete and stay in m_pending. SendingRank and IsPage take the order from the
// path alone.
bool IsPage(const std::string& remotePath) {
    std::string lower = remotePath.substr(remotePath.find_last_of('/') + 1);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.ends_with(".htm") || lower.ends_with(".html");
}

int SendingRank(const CPlannedFile& planned) {
    const std::string& path = planned.m_file.m_strRemotePath;
    if (!IsPage(path))
        return 0;
    return path.find('/') != std::string::npos ? 1 : 2;
}

// Size and modification time of what is read; false when it is no regular file.
bool Stamp(const std::string& path, CUploadedFile& entry) {
    const std::optional<CFileStamp> stamp = ReadFileStamp(path);
    if (!stamp)
        return false;
    entry.m_nSize = static_cast<long long>(stamp->m_nSize);
    entry.m_nModifiedNs = stamp->m_nModifiedNs;
    return true;
}

} // namespace

CUploadPlan PlanUpload(const std::vector<CUploadFile>& files, const CUploadManifest* previous,
                       bool all) {
    CUploadPlan plan;
    std::set<std::string> local;
    for (const CUploadFile& file : files) {
        local.insert(file.m_strRemotePath);
        CPlannedFile planned{file, {}};
        const bool stamped = Stamp(file.m_strSourcePath, planned.m_entry);
        const auto known =
            previous ? previous->find(file.m_strRemotePath) : CUploadManifest::const_iterator();
        bool same = false;
        // Without a previous record, known is an empty iterator that must not be compared or
        // dereferenced, so previous is tested first.
        if (!all && stamped && previous && known != previous->end() &&
            !known->second.m_strSha256.empty() &&
            known->second.m_nSize == planned.m_entry.m_nSize) {
            planned.m_entry.m_strSha256 = known->second.m_strSha256;
            // The file is hashed only if the times differ. If the digest still matches, the entry
            // keeps the new time, so the next upload need not read the file.
            same = known->second.m_nModifiedNs == planned.m_entry.m_nModifiedNs ||
                   FileSha256Hex(file.m_strSourcePath) == known->second.m_strSha256;
        }
        if (same) {
            plan.m_pending[file.m_strRemotePath] = planned.m_entry;
            continue;
        }
        // Drops the digest copied above for the comparison; left beside the new size and time, it
        // would make the next upload take an unsent file as unchanged.
        planned.m_entry.m_strSha256.clear();
        plan.m_pending[file.m_strRemotePath] = planned.m_entry;
        plan.m_arrSend.push_back(std::move(planned));
    }
    if (previous)
        for (const auto& [path, entry] : *previous)
            if (!local.contains(path)) {
                plan.m_arrDelete.push_back(path);
                plan.m_pending[path] = entry;
            }
    // Being stable, it keeps the listing order within a rank: "pages/1.jpg" (0), "pages/1.htm"
    // (1), "index.html" (2).
    std::stable_sort(plan.m_arrSend.begin(), plan.m_arrSend.end(),
                     [](const CPlannedFile& a, const CPlannedFile& b) {
                         return SendingRank(a) < SendingRank(b);
                     });
    return plan;
}
