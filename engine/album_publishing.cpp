// SPDX-License-Identifier: GPL-3.0-or-later
// Albums: each folder below the source that holds pictures is published as a gallery of its
// own, in a folder of the pages folder of the gallery above it, by a run of its own.
#include "engine/albumate_engine.h"

#include "engine/layout_common.h"
#include "engine/picture_order.h"
#include "engine/text_case.h"
#include "engine/url_encode.h"
#include "platform/files/fs_files.h"
#include "platform/files/fs_folder_handle.h"
#include "platform/files/fs_paths.h"

#include <algorithm>
#include <cerrno>
#include <map>
#include <new>

namespace {

// An album's run: its progress shows as the main run's status text.
class CAlbumRun final : public CAlbumateEngine {
  public:
    // Publishes the picture folders below the source as galleries of their own. The main run scans
    // the whole tree once in PublishAlbums; an album's run gets its node of that tree through
    // m_pAlbumFolder instead of scanning again. Each run first names the output folders of its
    // direct albums, then reopens each source folder, checks it against the scan and hands it to
    // PublishAlbum. That sets up a CAlbumRun with its own settings, captions and trail, and brings
    // back its problem lists and an entry for the parent's overview.
    CAlbumRun(CAlbumateSettings& settings, CAlbumateEngine& parent)
        : CAlbumateEngine(settings), m_parent(parent) {}
    // The album's own numbers are dropped: the bar stays at 55 of 100 while only the text changes,
    // so it does not jump back for every album.
    void ReportProgress(int, int, const std::string& text) override {
        m_parent.ReportProgress(55, 100, text);
    }

  private:
    CAlbumateEngine& m_parent;
};

// The pages folder's name without the number a taken name got: the series the scan leaves out.
std::string PlainPrefix(const std::string& prefix) {
    // "pages[2]" gives "pages", while "pages" and "[2]" stay as they are, the latter because
    // nothing would be left of it. What stands between the brackets is not checked.
    const std::size_t open = prefix.rfind('[');
    if (open == std::string::npos || open == 0 || !prefix.ends_with(']'))
        return prefix;
    return prefix.substr(0, open);
}

// The captions file keeps a caption's quotes as "&quot;"; a title is plain text on one line.
std::string TitleText(std::string caption) {
    for (std::size_t at = caption.find("&quot;"); at != std::string::npos;
         at = caption.find("&quot;", at + 1))
        caption.replace(at, 6, "\"");
    // Each line break character becomes one space, so a CR LF pair leaves two.
    for (char& c : caption)
        if (c == '\n' || c == '\r')
            c = ' ';
    return caption;
}

// The captions of the pictures and albums below a folder.
CCaptionMap CaptionsBelow(const CCaptionMap& captions, const std::string& folderKey) {
    // The slash keeps out siblings with a longer name and the folder's own caption: "a/b" takes
    // "a/b/x.jpg" but neither "a/bc/x.jpg" nor "a/b". The loop relies on the map's order, in which
    // keys with the same prefix stand together.
    const std::string prefix = folderKey + "/";
    CCaptionMap below;
    for (auto it = captions.lower_bound(prefix);
         it != captions.end() && it->first.starts_with(prefix); ++it)
        below.insert(*it);
    return below;
}

std::string Lookup(const CCaptionMap& captions, const std::string& key) {
    auto found = captions.find(key);
    return found == captions.end() ? std::string() : found->second;
}

} // namespace

void CAlbumateEngine::PublishAlbums() {
    m_albumPlace.m_arrAlbums.clear();
    m_albumPlace.m_bPlainList = !m_stylePlaceholders.m_bAlbumWords;
    // Only the main run starts from an empty trail and scans. An album's run had its trail, title
    // and folder node set by PublishAlbum, and resetting them here would lose them.
    if (!m_pParentRun) {
        m_albumPlace.m_arrTrail.clear();
        m_albumPlace.m_strTitle = m_settings.m_strTitle;
        m_albumTree = {};
        m_albumTree.m_strPath = m_settings.m_strSourceFolder;
        ScanAlbumFolders(m_albumTree, SourceFolder(), IsSourcePictureName,
                         {m_settings.m_strDestFolder, PlainPrefix(m_settings.m_strFolderPrefix)},
                         m_arrLeftOutFolders);
        m_pAlbumFolder = &m_albumTree;
    }
    if (!m_pAlbumFolder)
        return;
    // Every folder is named before any is written, so that the manifest lists them first.
    std::set<std::string> used;
    std::map<std::string, std::string> folders;
    std::vector<std::string> taken;
    for (const CAlbumFolder& album : m_pAlbumFolder->m_arrAlbums) {
        StopPoint(*m_pStopRequest);
        // An album published before asks for its earlier folder again, so its address stays the
        // same across updates.
        const std::string earlier = m_pUpdate ? m_pUpdate->EarlierAlbumFolder(album.m_strPath) : "";
        std::string folder = TakeAlbumFolder(album, used, earlier);
        // The failure is noted under the plain name, since no folder was obtained. The empty
        // string still goes into taken, which must keep the same indexes as m_arrAlbums for the
        // second loop.
        if (folder.empty())
            NoteFailure(JoinPath(m_settings.m_strPagesFolder, AlbumFolderName(album.m_strName)));
        else
            folders[album.m_strPath] = folder;
        taken.push_back(std::move(folder));
    }
    if (m_pUpdate)
        m_pUpdate->NoteAlbums(folders);
    for (std::size_t i = 0; i < taken.size(); ++i) {
        if (taken[i].empty())
            continue;
        const CAlbumFolder& album = m_pAlbumFolder->m_arrAlbums[i];
        std::unique_ptr<CFileDescriptor> source = OpenAlbumFolder(album);
        if (!source) {
            // Its folder in the pages goes again while nothing is in it.
            RemoveFolder(JoinPath(m_settings.m_strPagesFolder, taken[i]));
            continue;
        }
        // False means the output could not be prepared. A stop or a lack of memory comes out as an
        // exception instead and ends this loop.
        if (!PublishAlbum(album, std::move(source), taken[i]))
            NoteFailure(JoinPath(m_settings.m_strPagesFolder, taken[i]));
    }
}

// Opens the album below the handle of this run's source folder, not by its full path. Returns null
// after noting the reason in m_arrLeftOutFolders.
std::unique_ptr<CFileDescriptor> CAlbumateEngine::OpenAlbumFolder(const CAlbumFolder& album) {
    std::unique_ptr<CFileDescriptor> source(
        new CFileDescriptor(OpenFolderBelow(SourceFolder(), album.m_strName)));
    if (!source->Valid()) {
        // A link in its place is no folder of the source any more.
        const bool replaced = errno == ELOOP || errno == ENOTDIR;
        m_arrLeftOutFolders.push_back(
            {album.m_strPath, replaced ? EFolderLeftOut::kChanged : EFolderLeftOut::kUnreadable,
             replaced ? 0 : errno});
        return nullptr;
    }
    // Another folder may have taken the name since the scan. The list of pictures belongs to the
    // scanned one, so a different identity leaves the album out.
    if (IdentityOf(*source) != album.m_identity) {
        m_arrLeftOutFolders.push_back({album.m_strPath, EFolderLeftOut::kChanged});
        return nullptr;
    }
    return source;
}

void CAlbumateEngine::TakeAlbumPictures(const CAlbumFolder& album,
                                        std::unique_ptr<CFileDescriptor> source) {
    // The handle is stored before the loop because each picture's open path is built through it,
    // and the run keeps it from here on.
    m_pSourceFolder = std::move(source);
    m_arrImages.clear();
    for (const std::string& name : album.m_arrPictures) {
        const std::string path = JoinPath(album.m_strPath, name);
        m_arrImages.push_back({path, LowerAscii(path)});
        m_arrImages.back().m_strOpenPath = PathThrough(*m_pSourceFolder, name);
    }
    // For order by name the pictures stay as the scan listed them.
    if (m_settings.m_eOrder != EPictureOrder::kName)
        OrderPictures(m_arrImages, m_settings.m_eOrder);
}

// Returns the name of a folder in the pages folder that this album may write to, or an empty
// string. The earlier name is tried first, then the plain name, then numbered ones.
std::string CAlbumateEngine::TakeAlbumFolder(const CAlbumFolder& album, std::set<std::string>& used,
                                             const std::string& earlier) {
    if (!earlier.empty() && !used.contains(earlier)) {
        const std::string path = JoinPath(m_settings.m_strPagesFolder, earlier);
        if (IsPlainFolder(path)) {
            used.insert(earlier);
            return earlier;
        }
        // Written through, a link would take the album's files somewhere else.
        if (IsFolder(path))
            m_arrLinkedFolders.push_back(path);
    }
    const std::string base = AlbumFolderName(album.m_strName);
    // For an album "trip" the candidates are "trip", "trip[1]", "trip[2]" and so on.
    for (int number = 0; number <= kMaxAlbumFolders; ++number) {
        std::string name = number == 0 ? base : base + "[" + std::to_string(number) + "]";
        // A name is passed over without touching the disk when a sibling took it in this run or
        // the earlier publication gave it to another album.
        if (used.contains(name) ||
            (m_pUpdate && m_pUpdate->FolderOfOtherAlbum(name, album.m_strPath)))
            continue;
        const std::string path = JoinPath(m_settings.m_strPagesFolder, name);
        // Creating the folder is itself the test whether the name is free, so one that appears in
        // the meantime is reported as taken.
        switch (CreateNewFolder(path)) {
        case ECreateResult::kCreated:
            // Only a folder made here is noted as created output; one taken up from an earlier run
            // is not.
            m_createdOutput.Note(path);
            used.insert(name);
            return name;
        case ECreateResult::kTaken:
            // An update takes up a folder a killed run or an earlier one left; a new
            // publication never shares one.
            if (m_bUpdatesEarlier && IsPlainFolder(path)) {
                used.insert(name);
                return name;
            }
            continue;
        // This is not a matter of a taken name, so further numbers are not tried.
        case ECreateResult::kFailed:
            return {};
        }
    }
    return {};
}

// Returns false when the output folders or the main page's name could not be had. The handle in
// source passes to the album's run.
bool CAlbumateEngine::PublishAlbum(const CAlbumFolder& album,
                                   std::unique_ptr<CFileDescriptor> source,
                                   const std::string& folder) {
    // The caption maps are looked up by lowercase path, as the picture keys are.
    const std::string key = LowerAscii(album.m_strPath);
    const std::string caption = TitleText(Lookup(m_mapDescriptions, key));
    // The album starts from a copy of this run's settings and then gets its own source,
    // destination and title. The parent's settings stay untouched for the next album.
    CAlbumateSettings settings = m_settings;
    settings.m_strSourceFolder = album.m_strPath;
    settings.m_strDestFolder = JoinPath(m_settings.m_strPagesFolder, folder);
    settings.m_strTitle = caption.empty() ? album.m_strName : caption;
    settings.m_bUpdateLatest = m_settings.m_bUpdateLatest;
    // At any depth progress goes to the main run, and m_pParentRun points to it as well, not to
    // the run directly above. The created output in m_pParentCreated is the direct parent's.
    CAlbumRun run(settings, m_pParentRun ? *m_pParentRun : *this);
    run.m_pParentRun = m_pParentRun ? m_pParentRun : this;
    run.m_pParentCreated = &m_createdOutput;
    // Points into the tree the main run owns, which must stay unchanged while the albums are
    // published.
    run.m_pAlbumFolder = &album;
    run.m_nConversionThreads = m_nConversionThreads;
    run.m_mapDescriptions = CaptionsBelow(m_mapDescriptions, key);
    run.m_mapTooltips = CaptionsBelow(m_mapTooltips, key);
    // The trail is the parent's trail plus the parent itself. For "Rome" in "Italy" below the main
    // page "Photos" it holds Photos and Italy; Rome is only the title.
    run.m_albumPlace.m_arrTrail = m_albumPlace.m_arrTrail;
    run.m_albumPlace.m_arrTrail.push_back(
        {m_albumPlace.m_strTitle, std::string(FileNamePart(m_settings.m_strMainPagePath))});
    run.m_albumPlace.m_strTitle = settings.m_strTitle;
    // The album's folder lies in the pages folder this update holds: a temporary there is a
    // killed run's main page.
    if (m_pUpdate)
        RemoveWriteTemporaries(settings.m_strDestFolder);
    run.PrepareOutputFolders();
    if (!IsFolder(settings.m_strPagesFolder) || run.m_strReservedMainPage.empty()) {
        // Takes back what the album's run had created before it gave up.
        run.RemoveCreatedOutput();
        return false;
    }
    run.TakeAlbumPictures(album, std::move(source));
    const ERunResult result = run.RunPublication(*m_pStopRequest);
    const auto append = [](std::vector<std::string>& to, const std::vector<std::string>& from) {
        to.insert(to.end(), from.begin(), from.end());
    };
    // The lists are merged before the result is looked at, so what a stopped album had already
    // noted still reaches the parent.
    append(m_arrFailedFiles, run.m_arrFailedFiles);
    append(m_arrSkippedFiles, run.m_arrSkippedFiles);
    m_arrUnreadableFiles.insert(m_arrUnreadableFiles.end(), run.m_arrUnreadableFiles.begin(),
                                run.m_arrUnreadableFiles.end());
    m_arrLeftOutFolders.insert(m_arrLeftOutFolders.end(), run.m_arrLeftOutFolders.begin(),
                               run.m_arrLeftOutFolders.end());
    append(m_arrProfileWarnings, run.m_arrProfileWarnings);
    append(m_arrOversizedStyleFiles, run.m_arrOversizedStyleFiles);
    append(m_arrLinkedFolders, run.m_arrLinkedFolders);
    // Thrown on, so that the run above stops as well instead of going on with the next album.
    if (result == ERunResult::kStopped)
        throw CRunStopped{};
    if (result == ERunResult::kOutOfMemory)
        throw std::bad_alloc();
    // The entry is built after the run because the main page's name, the cover and the count are
    // settled only then. The tooltip under the album's key names the picture wanted as cover.
    m_albumPlace.m_arrAlbums.push_back(
        {settings.m_strTitle, folder, std::string(FileNamePart(settings.m_strMainPagePath)),
         run.CoverLink(Lookup(m_mapTooltips, key)), run.PublishedPictures()});
    return true;
}

// Gives a link relative to the album's own folder. The named picture wins, then the first picture
// with known facts, then the first album's cover, then the empty picture.
std::string CAlbumateEngine::CoverLink(const std::string& named) const {
    const std::string pages = EncodeUrlName(m_settings.m_strFolderPrefix) + "/";
    const std::string wanted = LowerAscii(named);
    const IMAGEENTRY* cover = nullptr;
    for (const IMAGEENTRY& image : m_arrImages) {
        if (!image.m_facts.m_bKnown)
            continue;
        if (!cover)
            cover = &image;
        // Without a wanted name the first usable picture is enough. With one the search goes on,
        // and that first picture stays as the fallback if the name is not found.
        if (wanted.empty())
            break;
        if (ImageFileName(image.m_strKey) == wanted) {
            cover = &image;
            break;
        }
    }
    if (cover)
        return pages + EncodeUrlName(EntryThumbnailName(*cover));
    // A folder of albums alone shows the cover of its first album.
    for (const CAlbumEntry& album : m_albumPlace.m_arrAlbums)
        if (!album.m_strCover.empty())
            return pages + EncodeUrlName(album.m_strFolder) + "/" + album.m_strCover;
    return pages + g_strEmptyPicture;
}

// Each entry's count already includes the albums below it, so only direct albums are added: 3 own
// pictures and albums with 5 and 2 give 10.
int CAlbumateEngine::PublishedPictures() const {
    int count = static_cast<int>(std::ranges::count_if(
        m_arrImages, [](const IMAGEENTRY& image) { return !image.m_bLeftOut; }));
    for (const CAlbumEntry& album : m_albumPlace.m_arrAlbums)
        count += album.m_nPictures;
    return count;
}
