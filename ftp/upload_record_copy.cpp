// SPDX-License-Identifier: GPL-3.0-or-later
#include "ftp/upload_record_copy.h"

#include "ftp/upload_manifest.h"
#include "platform/digest/sha256.h"
#include "platform/files/fs_files.h"
#include "platform/files/fs_paths.h"

namespace {

// Names, recognises, reads and writes the local copy of an upload record, kept in the upload
// folder under a name derived from the destination. UploadRecordCopyName hashes protocol, host,
// port, login and remote folder into that name, and IsUploadRecordCopyName accepts the shape it
// builds, so both depend on the same prefix and digit count.
constexpr std::string_view kCopyPrefix = ".galvista-upload-";
constexpr std::size_t kDigestDigits = 16;

} // namespace

std::string UploadRecordCopyName(const CFtpAddress& address, const std::string& login,
                                 const std::string& remoteFolder) {
    std::string folder = remoteFolder;
    // "/www/" and "/www" must give the same name; the size test keeps the root "/" from becoming
    // empty.
    while (folder.size() > 1 && folder.ends_with('/'))
        folder.pop_back();
    // NUL cannot be part of any of them, so no two places share a key.
    const std::string key = std::string(SchemeName(address.m_eProtocol)) + '\0' +
                            address.m_strHost + '\0' + std::to_string(address.m_nPort) + '\0' +
                            login + '\0' + folder;
    return std::string(kCopyPrefix) + Sha256Hex(key).substr(0, kDigestDigits);
}

bool IsUploadRecordCopyName(std::string_view name) {
    return name.size() == kCopyPrefix.size() + kDigestDigits && name.starts_with(kCopyPrefix) &&
           name.substr(kCopyPrefix.size()).find_first_not_of("0123456789abcdef") ==
               std::string_view::npos;
}

std::optional<std::string> ReadUploadRecordCopy(const std::string& uploadFolder,
                                                const std::string& name) {
    std::string text;
    // Any other result, a copy over the size limit included, counts as having no copy.
    if (ReadFileWithin(JoinPath(uploadFolder, name), kMaxUploadManifestBytes, text) !=
        EReadResult::kRead)
        return std::nullopt;
    return text;
}

bool WriteUploadRecordCopy(const std::string& uploadFolder, const std::string& name,
                           const std::string& text) {
    return WriteWholeFile(JoinPath(uploadFolder, name), {text});
}
