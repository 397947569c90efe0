// SPDX-License-Identifier: GPL-3.0-or-later
#include "ftp/upload_list.h"

#include "ftp/upload_manifest.h"
#include "ftp/upload_record_copy.h"
#include "platform/files/fs_atomic_file.h"
#include "platform/files/fs_listing.h"
#include "platform/files/fs_paths.h"
#include "platform/files/printable_name.h"

#include <climits>
#include <cstdlib>

namespace {

// The captions and the programs' own files (their records, the copies of upload records, the
// temporaries a killed write leaves) stay at home; every other file goes, hidden ones (a web
// server's .htaccess, say) too.
bool IsNeverUploaded(const std::string& name) {
    return name == g_strCaptionsFile || name == g_strPublicationManifest ||
           name == g_strUploadManifest || IsUploadRecordCopyName(name) ||
           (name.starts_with(kTempPrefix) && name.ends_with(kTempSuffix));
}

class CListing {
  public:
    explicit CListing(std::string realRoot)
        : m_strInside(realRoot == "/" ? realRoot : realRoot + "/") {}

    void AddFolder(const std::string& folder, const std::string& remotePrefix) {
        const std::vector<CFolderEntry> entries = ListFolder(folder, "*");
        for (const CFolderEntry& entry : entries)
            if (!entry.m_bFolder && !IsNeverUploaded(entry.m_strName))
                AddFile(entry, remotePrefix);
        for (const CFolderEntry& entry : entries)
            if (entry.m_bFolder && !IsLink(entry.m_strPath))
                AddFolder(entry.m_strPath, remotePrefix + entry.m_strName + "/");
            else if (entry.m_bFolder)
                Skip(entry.m_strPath, ELinkSkipped::kFolder);
    }

    CUploadList m_list;

  private:
    void Skip(const std::string& path, ELinkSkipped why) {
        m_list.m_arrSkipped.push_back(CSkippedLink{path, why});
    }
    // Anything but a link goes in as it is (what cannot be read fails when it is sent); a
    // link only when its target stays inside the folder, read through the resolved path.
    void AddFile(const CFolderEntry& entry, const std::string& remotePrefix) {
        std::string source = entry.m_strPath;
        if (IsLink(entry.m_strPath)) {
            source = RealPath(entry.m_strPath);
            if (source.empty())
                return Skip(entry.m_strPath, ELinkSkipped::kNowhere);
            if (!source.starts_with(m_strInside))
                return Skip(entry.m_strPath, ELinkSkipped::kOutside);
        }
        m_list.m_arrFiles.push_back(
            CUploadFile{entry.m_strPath, remotePrefix + entry.m_strName, std::move(source)});
    }

    std::string m_strInside; // the real upload folder, ending in "/"
};

} // namespace

CUploadList ListUploadFiles(const std::string& folder) {
    const std::string realRoot = folder.empty() ? std::string() : RealPath(folder);
    if (realRoot.empty())
        return {};
    CListing listing(realRoot);
    listing.AddFolder(folder, "");
    return std::move(listing.m_list);
}

std::string SkippedLinkText(const CSkippedLink& link) {
    const char* why = "";
    switch (link.m_eWhy) {
    case ELinkSkipped::kOutside:
        why = "it points outside the folder";
        break;
    case ELinkSkipped::kNowhere:
        why = "it leads nowhere";
        break;
    case ELinkSkipped::kFolder:
        why = "links to folders are not followed";
        break;
    }
    return "Skipped link " + PrintableName(link.m_strLocalPath) + ": " + why;
}
