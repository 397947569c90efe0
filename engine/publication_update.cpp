// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/publication_update.h"

#include "engine/album_tree.h"
#include "engine/publication_lock.h"
#include "engine/style_folders.h"
#include "platform/files/fs_atomic_file.h"
#include "platform/files/fs_files.h"
#include "platform/files/fs_listing.h"
#include "platform/files/fs_paths.h"

#include <algorithm>

namespace {

std::string SizeText(int width, int height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

// The facts each group of outputs gives the pages.
void TakePictureFacts(CPictureFacts& facts, const CPictureFacts& from) {
    facts.m_nPhotoWidth = from.m_nPhotoWidth;
    facts.m_nPhotoHeight = from.m_nPhotoHeight;
    facts.m_strScreenCopy = from.m_strScreenCopy;
    facts.m_strWebpScreen = from.m_strWebpScreen;
    facts.m_nScreenWidth = from.m_nScreenWidth;
    facts.m_nScreenHeight = from.m_nScreenHeight;
    facts.m_strDateTaken = from.m_strDateTaken;
    facts.m_strCamera = from.m_strCamera;
}

void TakeThumbnailFacts(CPictureFacts& facts, const CPictureFacts& from) {
    facts.m_nThumbWidth = from.m_nThumbWidth;
    facts.m_nThumbHeight = from.m_nThumbHeight;
    facts.m_strThumbDouble = from.m_strThumbDouble;
    facts.m_strWebpThumb = from.m_strWebpThumb;
    facts.m_strWebpDouble = from.m_strWebpDouble;
}

// A name the manifest may carry for a file of the pages folder: never a path elsewhere, nor one
// of the program's own hidden files (the manifest, the lock, a write's temporary).
bool IsPlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           !name.starts_with(kTempPrefix);
}

bool IsTemporaryName(const std::string& name) {
    return name.starts_with(kTempPrefix) && name.ends_with(kTempSuffix);
}

// The names in a folder that a manifest there may rightly list: what the folder holds bounds
// what a reading keeps.
std::set<std::string> PlainNamesIn(const std::vector<CFolderEntry>& listing) {
    std::set<std::string> names;
    for (const CFolderEntry& entry : listing)
        if (IsPlainName(entry.m_strName))
            names.insert(entry.m_strName);
    return names;
}

CManifestFilter KeepNamesIn(const std::set<std::string>& names) {
    return {[](const std::string&) { return false; },
            [&names](const std::string& name) { return names.contains(name); }};
}

// The source an album record is for: records a run noted before its end carry the folder too.
std::string_view AlbumSource(std::string_view key) {
    return key.substr(0, key.find('\n'));
}

// Takes away an album an earlier run published and this one no longer does: the files its
// manifests list, its albums the same way, then its folders if nothing else is left in them.
void RemovePublishedAlbum(const std::string& folder, int depth) {
    if (depth > kMaxAlbumDepth || !IsPlainFolder(folder))
        return;
    for (const CFolderEntry& entry : ListFolder(folder, "*")) {
        if (!IsPlainFolder(entry.m_strPath))
            continue;
        const std::vector<CFolderEntry> listing = ListFolder(entry.m_strPath, "*");
        const std::set<std::string> names = PlainNamesIn(listing);
        CUpdateManifest manifest;
        const std::string manifestPath = JoinPath(entry.m_strPath, g_strUpdateManifestName);
        if (!ReadUpdateManifest(manifestPath, manifest, KeepNamesIn(names)))
            continue;
        for (const std::string& name : manifest.m_setFiles)
            RemoveFile(JoinPath(entry.m_strPath, name));
        for (const auto& [source, album] : manifest.m_mapAlbums)
            RemovePublishedAlbum(JoinPath(entry.m_strPath, album), depth + 1);
        // What a killed run of the album left, and its lock, are the album's too.
        for (const CFolderEntry& file : listing)
            if (IsTemporaryName(file.m_strName) || file.m_strName == g_strPublicationLockName)
                RemoveFile(file.m_strPath);
        RemoveFile(manifestPath);
        RemoveFolder(entry.m_strPath);
        if (IsPlainName(manifest.m_strMainPage))
            RemoveFile(JoinPath(folder, manifest.m_strMainPage));
    }
    RemoveFolder(folder);
}

} // namespace

void RemoveWriteTemporaries(const std::string& folder) {
    for (const CFolderEntry& entry : ListFolder(folder, "*"))
        if (!entry.m_bFolder && IsTemporaryName(entry.m_strName))
            RemoveFile(entry.m_strPath);
}

std::string PictureGroupKey(const CAlbumateSettings& settings, const CConversionPlan& plan,
                            const CConversionPlan::CItem& item) {
    return "full=" + std::to_string(plan.MakesFullSize()) +
           ";max=" + SizeText(settings.m_nImageMaxWidth, settings.m_nImageMaxHeight) +
           ";quality=" + std::to_string(settings.m_nJpegQuality) +
           ";camera=" + std::to_string(plan.ReadsCameraData()) +
           ";names=" + std::string(FileNamePart(item.m_strPicture)) + "|" +
           std::string(FileNamePart(item.m_strScreenCopy)) + "|" +
           std::string(FileNamePart(item.m_strWebpScreen));
}

std::string ThumbnailGroupKey(const CAlbumateSettings& settings,
                              const CConversionPlan::CItem& item) {
    return "thumb=" + SizeText(settings.m_nThumbMaxWidth, settings.m_nThumbMaxHeight) +
           ";names=" + std::string(FileNamePart(item.m_strThumbnail)) + "|" +
           std::string(FileNamePart(item.m_strThumbDouble)) + "|" +
           std::string(FileNamePart(item.m_strWebpThumb)) + "|" +
           std::string(FileNamePart(item.m_strWebpDouble));
}

std::string StyleKey(const std::string& styleFolder) {
    std::string key = styleFolder;
    for (const CFolderEntry& entry : ListFolder(styleFolder, "*")) {
        if (const std::optional<CFileStamp> stamp = ReadFileStamp(entry.m_strPath))
            key += "|" + entry.m_strName + ":" + std::to_string(stamp->m_nSize) + ":" +
                   std::to_string(stamp->m_nModifiedNs);
    }
    return key;
}

CPublicationUpdate::CPublicationUpdate(const CAlbumateSettings& settings,
                                       const std::vector<IMAGEENTRY>& images)
    : m_settings(settings) {
    RemoveWriteTemporaries(settings.m_strPagesFolder);
    const std::vector<CFolderEntry> listing = ListFolder(settings.m_strPagesFolder, "*");
    // Only records the run can use are kept: a file or album still in the pages folder, a
    // picture it publishes. However large the manifest, a reading holds no more than these.
    std::set<std::string> sources;
    for (const IMAGEENTRY& image : images)
        sources.insert(image.m_strPath);
    const std::set<std::string> names = PlainNamesIn(listing);
    CManifestFilter filter = KeepNamesIn(names);
    filter.m_fnKeepPicture = [&sources](const std::string& source) {
        return sources.contains(source);
    };
    ReadUpdateManifest(InPages(g_strUpdateManifestName), m_previous, filter);
    m_next.m_strMainPage = FileNamePart(settings.m_strMainPagePath);
    m_next.m_strStyleKey = StyleKey(settings.m_strStyleFolder);
    m_bSameStyle = m_next.m_strStyleKey == m_previous.m_strStyleKey;
    m_interim = m_previous;
}

std::string CPublicationUpdate::InPages(const std::string& name) const {
    return JoinPath(m_settings.m_strPagesFolder, name);
}

void CPublicationUpdate::NoteOutput(const std::string& path) {
    if (!path.empty() && FolderPart(path) == m_settings.m_strPagesFolder)
        m_next.m_setFiles.insert(std::string(FileNamePart(path)));
}

bool CPublicationUpdate::WriteManifest(const std::set<std::string>& extraFiles,
                                       bool earlierAlbums) {
    CUpdateManifest manifest = m_next;
    manifest.m_setFiles.insert(extraFiles.begin(), extraFiles.end());
    // An earlier album under a source this run publishes again may have another folder now.
    if (earlierAlbums)
        for (const auto& [source, folder] : m_previous.m_mapAlbums)
            manifest.m_mapAlbums.emplace(source + "\n" + folder, folder);
    return WriteUpdateManifest(InPages(g_strUpdateManifestName), manifest);
}

void CPublicationUpdate::KeepCurrentOutputs(CConversionPlan& plan) {
    const auto exists = [&](std::string_view name) {
        return name.empty() || PathExists(InPages(std::string(name)));
    };
    m_arrStamps.assign(static_cast<std::size_t>(plan.Count()), std::nullopt);
    m_arrKept.assign(static_cast<std::size_t>(plan.Count()), nullptr);
    // Until this run's pages are in place, the manifest lists the earlier pictures and every
    // file the earlier run or this one may leave.
    CUpdateManifest& interim = m_interim;
    interim.m_strMainPage = m_next.m_strMainPage;
    for (const CFolderEntry& entry : ListFolder(m_settings.m_strStyleFolder, "*"))
        interim.m_setFiles.insert(entry.m_strName);
    for (int i = 0; i < plan.Count(); ++i) {
        const CConversionPlan::CItem& item = plan.Item(i);
        std::optional<CFileStamp>& stamp = m_arrStamps[static_cast<std::size_t>(i)];
        stamp = ReadFileStamp(item.m_strSource);
        auto found = m_previous.m_mapPictures.find(item.m_strSource);
        bool picture = false, thumbnail = false;
        if (found != m_previous.m_mapPictures.end() && stamp && found->second.m_stamp == *stamp) {
            const CManifestPicture& record = found->second;
            const CPictureFacts& facts = record.m_facts;
            picture = record.m_strPictureKey == PictureGroupKey(m_settings, plan, item) &&
                      (!plan.MakesFullSize() || exists(FileNamePart(item.m_strPicture))) &&
                      exists(facts.m_strScreenCopy) && exists(facts.m_strWebpScreen);
            thumbnail = record.m_strThumbnailKey == ThumbnailGroupKey(m_settings, item) &&
                        exists(FileNamePart(item.m_strThumbnail)) &&
                        exists(facts.m_strThumbDouble) && exists(facts.m_strWebpThumb) &&
                        exists(facts.m_strWebpDouble);
            if (picture || thumbnail)
                m_arrKept[static_cast<std::size_t>(i)] = &record;
        }
        plan.KeepOutputs(i, picture, thumbnail);
        for (const std::string* path :
             {&item.m_strPicture, &item.m_strThumbnail, &item.m_strThumbDouble,
              &item.m_strScreenCopy, &item.m_strWebpScreen, &item.m_strWebpThumb,
              &item.m_strWebpDouble})
            if (!path->empty())
                interim.m_setFiles.insert(std::string(FileNamePart(*path)));
    }
    WriteInterimManifest();
}

void CPublicationUpdate::TakeConversion(const CConversionPlan& plan,
                                        std::vector<IMAGEENTRY>& images) {
    for (int i = 0; i < plan.Count(); ++i) {
        const CConversionPlan::CItem& item = plan.Item(i);
        CPictureFacts& facts = images[static_cast<std::size_t>(i)].m_facts;
        if (const CManifestPicture* kept = m_arrKept[static_cast<std::size_t>(i)]) {
            if (item.m_bPictureKept && item.m_bThumbnailKept)
                facts = kept->m_facts;
            else if (facts.m_bKnown && item.m_bPictureKept)
                TakePictureFacts(facts, kept->m_facts);
            else if (facts.m_bKnown && item.m_bThumbnailKept)
                TakeThumbnailFacts(facts, kept->m_facts);
        }
        const std::optional<CFileStamp>& stamp = m_arrStamps[static_cast<std::size_t>(i)];
        // A picture that could not be read is tried again by the next run.
        if (!facts.m_bKnown || !stamp)
            continue;
        m_next.m_mapPictures[item.m_strSource] = {*stamp, PictureGroupKey(m_settings, plan, item),
                                                  ThumbnailGroupKey(m_settings, item), facts};
        if (plan.MakesFullSize())
            NoteOutput(item.m_strPicture);
        NoteOutput(item.m_strThumbnail);
        for (const std::string* name :
             {&facts.m_strThumbDouble, &facts.m_strScreenCopy, &facts.m_strWebpScreen,
              &facts.m_strWebpThumb, &facts.m_strWebpDouble})
            if (!name->empty())
                NoteOutput(InPages(*name));
    }
}

bool CPublicationUpdate::NeedsStyleFile(const std::string& name, const std::string& target) {
    m_next.m_setFiles.insert(name);
    if (IsPageTemplateName(name)) {
        m_setTemplates.insert(name);
        return true;
    }
    return !m_bSameStyle || !m_previous.m_setFiles.contains(name) || !PathExists(target);
}

void CPublicationUpdate::Commit(const std::string& copiedBackground,
                                std::vector<std::string>& failed) {
    const std::string& mainPage = m_settings.m_strMainPagePath;
    std::vector<bool> fresh;
    for (const auto& [path, text] : m_arrStaged) {
        NoteOutput(path);
        fresh.push_back(!PathExists(path));
    }
    NoteOutput(copiedBackground);
    // Templates are taken away as the pages are generated: they are no file of the
    // publication unless a page took the name.
    for (const std::string& name : m_setTemplates)
        if (!PathExists(InPages(name)) && std::ranges::none_of(m_arrStaged, [&](const auto& page) {
                return FileNamePart(page.first) == name;
            }))
            m_next.m_setFiles.erase(name);
    if (!WriteManifest(m_previous.m_setFiles, true))
        m_bManifestFailed = true;
    const auto put = [&](const std::pair<std::string, std::string>& page) {
        if (!WriteWholeFile(page.first, {page.second}))
            failed.push_back(page.first);
    };
    // New pages link only to pictures and pages already in place or about to be; pages
    // written over come after them all, and the main page, the way in, last.
    for (std::size_t i = 0; i < m_arrStaged.size(); ++i)
        if (fresh[i] && m_arrStaged[i].first != mainPage)
            put(m_arrStaged[i]);
    for (std::size_t i = 0; i < m_arrStaged.size(); ++i)
        if (!fresh[i] && m_arrStaged[i].first != mainPage)
            put(m_arrStaged[i]);
    for (const auto& page : m_arrStaged)
        if (page.first == mainPage)
            put(page);
    if (!WriteManifest({}, false)) {
        failed.push_back(InPages(g_strUpdateManifestName));
        return; // the earlier files stay listed, so the next update removes them
    }
    // The record is whole now, but a kill before this point would have found it behind.
    if (m_bManifestFailed)
        failed.push_back(InPages(g_strUpdateManifestName));
    for (const std::string& name : m_previous.m_setFiles)
        if (!m_next.m_setFiles.contains(name))
            RemoveFile(InPages(name));
    std::set<std::string> albumFolders;
    for (const auto& [source, folder] : m_next.m_mapAlbums)
        albumFolders.insert(folder);
    for (const auto& [source, folder] : m_previous.m_mapAlbums)
        if (IsPlainName(folder) && !albumFolders.contains(folder))
            RemovePublishedAlbum(InPages(folder), 0);
}

std::string CPublicationUpdate::EarlierAlbumFolder(const std::string& source) const {
    auto found = m_previous.m_mapAlbums.find(source);
    if (found != m_previous.m_mapAlbums.end())
        return found->second;
    // An album a killed run began: its folder is taken back, with what the run left there.
    for (const auto& [key, folder] : m_previous.m_mapAlbums)
        if (AlbumSource(key) == source)
            return folder;
    return {};
}

bool CPublicationUpdate::FolderOfOtherAlbum(const std::string& folder,
                                            const std::string& source) const {
    return std::ranges::any_of(m_previous.m_mapAlbums, [&](const auto& album) {
        return album.second == folder && AlbumSource(album.first) != source;
    });
}

void CPublicationUpdate::NoteAlbums(const std::map<std::string, std::string>& albums) {
    m_next.m_mapAlbums = albums;
    // Keyed apart from any source, so that the earlier album of a source stays listed beside
    // the new one until Commit tells which folder is no longer the publication's.
    for (const auto& [source, folder] : albums)
        m_interim.m_mapAlbums.emplace(source + "\n" + folder, folder);
    WriteInterimManifest();
}

void CPublicationUpdate::WriteInterimManifest() {
    if (!WriteUpdateManifest(InPages(g_strUpdateManifestName), m_interim))
        m_bManifestFailed = true;
}
