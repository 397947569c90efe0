// SPDX-License-Identifier: GPL-3.0-or-later
#include "ftp/upload_plan.h"

#include "platform/files/fs_files.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <openssl/evp.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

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

// Size and modification time of what is read; false when it cannot be looked at.
bool Stamp(const std::string& path, CUploadedFile& entry) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return false;
    entry.m_nSize = info.st_size;
    entry.m_nModifiedNs = info.st_mtim.tv_sec * 1000000000LL + info.st_mtim.tv_nsec;
    return true;
}

} // namespace

std::string FileSha256(const std::string& path) {
    const int fd = OpenRegularFile(path);
    if (fd < 0)
        return {};
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    bool ok = context && EVP_DigestInit_ex(context, EVP_sha256(), nullptr);
    std::vector<unsigned char> buffer(1 << 20);
    for (ssize_t got = 0; ok;) {
        got = ::read(fd, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        ok = EVP_DigestUpdate(context, buffer.data(), static_cast<size_t>(got));
    }
    ::close(fd);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned size = 0;
    ok = ok && EVP_DigestFinal_ex(context, digest, &size);
    EVP_MD_CTX_free(context);
    if (!ok)
        return {};
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned i = 0; i < size; ++i)
        hex += {kDigits[digest[i] >> 4], kDigits[digest[i] & 15]};
    return hex;
}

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
        if (!all && stamped && previous && known != previous->end() &&
            !known->second.m_strSha256.empty() &&
            known->second.m_nSize == planned.m_entry.m_nSize) {
            planned.m_entry.m_strSha256 = known->second.m_strSha256;
            same = known->second.m_nModifiedNs == planned.m_entry.m_nModifiedNs ||
                   FileSha256(file.m_strSourcePath) == known->second.m_strSha256;
        }
        if (same) {
            plan.m_pending[file.m_strRemotePath] = planned.m_entry;
            continue;
        }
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
    std::stable_sort(plan.m_arrSend.begin(), plan.m_arrSend.end(),
                     [](const CPlannedFile& a, const CPlannedFile& b) {
                         return SendingRank(a) < SendingRank(b);
                     });
    return plan;
}
