// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/albumate_engine.h"

#include "engine/conversion_plan.h"
#include "engine/layout_context.h"
#include "engine/page_generator.h"
#include "engine/page_writer.h"
#include "engine/publication_lock.h"
#include "engine/style_folders.h"
#include "engine/template_ops.h"
#include "engine/text_case.h"
#include "platform/files/fs_files.h"
#include "platform/files/fs_folder_handle.h"
#include "platform/files/fs_listing.h"
#include "platform/files/fs_paths.h"
#include "platform/files/printable_name.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <iterator>
#include <new>
#include <optional>
#include <thread>

namespace {

// The extensions the scan accepts, compared after lower-casing; the HEIF family and WebP
// follow the original nineteen.
constexpr std::array<std::string_view, 24> kImageExtensions = {
    "bmp", "gif", "jpg", "jpeg", "jfif", "jpe", "tif",   "tiff", "pcx",  "dcx", "rle",  "pcd",
    "png", "dxf", "fpx", "eps",  "epsf", "tga", "targa", "heic", "heif", "hif", "avif", "webp"};

// The prefix of the thumbnails the engine writes; such files are never sources.
constexpr std::string_view kThumbnailPrefix = "thn_";

// Takes what follows the last dot of the whole string, so "trip.old.JPG" is tested as "jpg". With
// no dot, or nothing after the last one, the answer is false; a dot in a folder name alone yields
// text such as "d/file", which matches no entry.
bool HasImageExtension(std::string_view path) {
    std::size_t dot = path.rfind('.');
    if (dot == std::string_view::npos)
        return false;
    std::string extension = LowerAscii(path.substr(dot + 1));
    for (std::string_view accepted : kImageExtensions)
        if (extension == accepted)
            return true;
    return false;
}

} // namespace

// The prefix is compared as written while the extension ignores case: "thn_a.jpg" is refused, but
// "THN_a.JPG" is taken.
bool IsSourcePictureName(std::string_view name) {
    return !name.starts_with(kThumbnailPrefix) && HasImageExtension(name);
}

void CAlbumateEngine::ReportProgress(int, int, const std::string&) {}

CAlbumateEngine::~CAlbumateEngine() {
    m_mainPageStandIn.RemoveAll();
}

bool CAlbumateEngine::ScanSourceFolder() {
    m_arrImages.clear();
    const std::string& source = m_settings.m_strSourceFolder;
    // The list is emptied before this because the images' open paths lead through the descriptor
    // that is replaced here.
    m_pSourceFolder.reset(new CFileDescriptor(OpenFolder(source)));
    bool readable = false;
    int error = 0;
    // A folder that does not open skips the loop and leaves `readable` false, so it ends the same
    // way as a failed listing.
    if (m_pSourceFolder->Valid())
        for (const CFolderEntry& entry :
             ListOpenFolder(*m_pSourceFolder, source, "*.*", readable, error)) {
            if (entry.m_bFolder || entry.m_strName.starts_with(kThumbnailPrefix))
                continue;
            if (HasImageExtension(entry.m_strPath)) {
                m_arrImages.push_back({entry.m_strPath, LowerAscii(entry.m_strPath)});
                m_arrImages.back().m_strOpenPath = PathThrough(*m_pSourceFolder, entry.m_strName);
            }
        }
    // Entries gathered before a listing failed are dropped, so a partial list is never published
    // as if it were the whole folder.
    if (!readable)
        m_arrImages.clear();
    // The listing is in name order already; dates are read only when they are asked for.
    if (m_settings.m_eOrder != EPictureOrder::kName)
        OrderPictures(m_arrImages, m_settings.m_eOrder);
    return readable;
}

// The reference holds until the next scan replaces the descriptor. A failed open is kept as well:
// the pointer is then set, so the folder is not tried again before a new scan.
const CFileDescriptor& CAlbumateEngine::SourceFolder() {
    if (!m_pSourceFolder)
        m_pSourceFolder.reset(new CFileDescriptor(OpenFolder(m_settings.m_strSourceFolder)));
    return *m_pSourceFolder;
}

void CAlbumateEngine::CopyStyleResources() {
    const std::string& style = m_settings.m_strStyleFolder;
    for (const CFolderEntry& entry : ListFolder(style, "*")) {
        // A stop request leaves the loop here by exception, between two files; RunPublication
        // catches it and cleans up.
        StopPoint(*m_pStopRequest);
        // Folders, FIFOs, devices and links out of the style are passed over.
        const std::string source = StyleFileSource(style, entry.m_strPath);
        if (source.empty())
            continue;
        // The limit depends on the file's name, and a file of exactly that size is still copied.
        // The size is measured on the resolved source, while the entry's own path is what gets
        // noted.
        if (GetFileLength(source) > StyleFileLimit(entry.m_strName)) {
            m_arrOversizedStyleFiles.push_back(entry.m_strPath);
            continue;
        }
        std::string target = JoinPath(m_settings.m_strPagesFolder, entry.m_strName);
        if (m_pUpdate && !m_pUpdate->NeedsStyleFile(entry.m_strName, target))
            continue;
        // The copy goes through m_createdOutput so that a stopped run can take the file away
        // again. A failure is noted and the remaining files are still copied.
        if (!m_createdOutput.Write(target, [&] { return CopyFileReplace(source, target); }))
            NoteFailure(target);
    }
}

std::string CAlbumateEngine::CaptionsFilePath() const {
    return JoinPath(m_settings.m_strDestFolder, g_strCommentsFileName);
}

// The flag is set anew on each call, so a later load that succeeds clears it. A false result alone
// does not tell a missing file from one that is too large; the flag does.
bool CAlbumateEngine::LoadCaptions() {
    const ECommentsLoad load = LoadComments(CaptionsFilePath(), m_mapDescriptions, m_mapTooltips);
    m_bCaptionsTooLarge = load == ECommentsLoad::kTooLarge;
    return load == ECommentsLoad::kLoaded;
}

// Measures the file as it is now instead of relying on m_bCaptionsTooLarge, so the check also
// holds when LoadCaptions was not called before.
bool CAlbumateEngine::SaveCaptions() const {
    const std::string path = CaptionsFilePath();
    if (GetFileLength(path) > kMaxCommentsFileBytes)
        return false;
    return SaveComments(path, m_mapDescriptions, m_mapTooltips);
}

// Runs the steps in a fixed order, each relying on the ones before it. StopPoint throws
// CRunStopped from whichever step is running, so stops and exhausted memory both end in the catch
// blocks below, which undo the run through EndUnfinishedRun.
ERunResult CAlbumateEngine::RunPublication(const CStopRequest& stop) {
    m_arrFailedFiles.clear();
    m_arrLeftOutFolders.clear();
    m_arrOversizedStyleFiles.clear();
    m_strCopiedBackground.clear();
    m_nTemplatesUsed = 0;
    m_pStopRequest = &stop;
    // Whatever ends the run, the steps called alone afterwards see no request.
    struct CRestore {
        CAlbumateEngine& m_engine;
        ~CRestore() { m_engine.m_pStopRequest = &m_engine.m_noStopRequest; }
    } restore{*this};
    // Held until the run ends, whichever way.
    std::optional<CPublicationLock> lock;
    // The lock and the restorer are declared outside the try, so the catch blocks clean up while
    // the publication is still held and the stop request still in place.
    try {
        StopPoint(*m_pStopRequest);
        ReportProgress(0, 100, kProgressStartingText);
        // The placeholders are read first because the naming of the output files takes them into
        // account.
        m_stylePlaceholders = ScanStylePlaceholders(m_settings.m_strStyleFolder);
        AssignOutputNames(m_arrImages, m_settings.m_nJpegQuality, m_stylePlaceholders);
        m_pUpdate.reset();
        if (m_settings.m_bUpdateLatest) {
            // The lock is taken before CPublicationUpdate is built, so that the update starts from
            // a publication no other update is still changing.
            lock.emplace(m_settings.m_strPagesFolder);
            if (!HoldPublication(*lock)) {
                NoteFailure(m_settings.m_strPagesFolder);
                EndUnfinishedRun();
                // The result is kComplete here too; the pages folder in m_arrFailedFiles is what
                // tells a front end that nothing was written.
                return ERunResult::kComplete;
            }
            m_pUpdate = std::make_unique<CPublicationUpdate>(m_settings, m_arrImages);
        }
        // The style's files are copied after the conversion, so that a style file replaces a
        // converted image of the same name.
        ConvertImages();
        StopPoint(*m_pStopRequest);
        ReportProgress(50, 100, "Copying all style resources...");
        CopyStyleResources();
        StopPoint(*m_pStopRequest);
        // Albums are published before this gallery's own pages, because GeneratePages hands
        // m_albumPlace, with the albums of the overview, to the page generator.
        if (m_settings.m_bAlbums)
            PublishAlbums();
        StopPoint(*m_pStopRequest);
        ReportProgress(60, 100, "Image peraring ...");
        GeneratePages();
        // The commit comes last because the page writer works with the update's staged pages, and
        // because the background's place and the list of failures are final only once the pages
        // are done.
        if (m_pUpdate)
            m_pUpdate->Commit(m_strCopiedBackground, m_arrFailedFiles);
        m_pUpdate.reset();
        ReportProgress(100, 100, "Publication complete");
        // A complete publication is never taken away again; a stand-in no main page replaced
        // is no page of it.
        m_mainPageStandIn.RemoveAll();
        // The parent must take the list over before it is cleared below. Clear only forgets the
        // files, whereas RemoveAll deletes them.
        if (m_pParentCreated)
            m_pParentCreated->TakeOver(m_createdOutput);
        m_createdOutput.Clear();
        return ERunResult::kComplete;
    } catch (const CRunStopped&) {
        EndUnfinishedRun();
        return ERunResult::kStopped;
    } catch (const std::bad_alloc&) {
        EndUnfinishedRun();
        return ERunResult::kOutOfMemory;
    }
}

// Polls for the lock every 50 ms. The stop point inside the loop throws, so a request to stop ends
// the wait within about one interval and never returns from here as false.
bool CAlbumateEngine::HoldPublication(CPublicationLock& lock) {
    if (!lock.Opened())
        return false;
    if (!lock.TryTake()) {
        // Said, so that a second run is never seen to hang.
        ReportProgress(0, 100,
                       "Waiting for another update of " +
                           PrintableName(m_settings.m_strPagesFolder) + " to end ...");
        do {
            StopPoint(*m_pStopRequest);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        } while (!lock.TryTake());
    }
    // Done only once the lock is held, even if there was no wait: another update may have finished
    // between PrepareOutputFolders and this point and written a different main page.
    if (m_bUpdatesEarlier)
        TakeUpdatedMainPage();
    return true;
}

// The choice rests on m_bUpdatesEarlier and not on the m_bUpdateLatest setting: a run asked to
// update that found no earlier publication has made a new one, and that one is removed.
void CAlbumateEngine::EndUnfinishedRun() {
    m_pUpdate.reset();
    // An earlier publication being updated is never taken away: what is in place links up.
    if (m_bUpdatesEarlier)
        m_createdOutput.Clear();
    else
        RemoveCreatedOutput();
}

// The writer shares the engine's own records, so files it creates or fails to write show up in the
// lists that RunPublication uses afterwards.
int CAlbumateEngine::GeneratePages() {
    CPageWriter writer(m_settings,
                       {m_createdOutput, m_strReservedMainPage, m_strCopiedBackground,
                        m_arrFailedFiles, m_pUpdate ? &m_pUpdate->StagedPages() : nullptr},
                       *m_pStopRequest, [this](int position, int range, const std::string& text) {
                           ReportProgress(position, range, text);
                       });
    // Pictures the conversion could not read have no files to show.
    std::vector<IMAGEENTRY> published;
    std::ranges::copy_if(m_arrImages, std::back_inserter(published),
                         [](const IMAGEENTRY& image) { return !image.m_bLeftOut; });
    // A null pointer stands for a run without albums, and another for a run that is no update.
    GenerateTemplatePages({m_settings, published, m_mapDescriptions, m_mapTooltips, writer,
                           m_settings.m_bAlbums ? &m_albumPlace : nullptr},
                          m_nTemplatesUsed, m_pUpdate ? &m_pUpdate->Templates() : nullptr);
    return 1;
}

void CAlbumateEngine::RemoveCreatedOutput() {
    m_createdOutput.RemoveAll();
    m_mainPageStandIn.Clear();
    m_strReservedMainPage.clear();
}

// RunPublication deals with its own lack of memory, so this catch serves the steps before it: the
// scan, the output folders and the captions.
ERunResult CAlbumateEngine::RunWholePublication(const CStopRequest& stop) {
    try {
        return PrepareAndRun(stop);
    } catch (const std::bad_alloc&) {
        EndUnfinishedRun();
        return ERunResult::kOutOfMemory;
    }
}

ERunResult CAlbumateEngine::PrepareAndRun(const CStopRequest& stop) {
    // Tested directly instead of through a stop point, since CRunStopped is not caught around
    // these steps.
    if (stop.Requested())
        return ERunResult::kStopped;
    // Scanned first, so that a source that cannot be read leaves nothing behind.
    if (!ScanSourceFolder())
        return ERunResult::kSourceUnreadable;
    PrepareOutputFolders();
    // PrepareOutputFolders returns nothing, so its success is read from what it leaves behind: the
    // pages folder here and the reserved name below. Either one missing gives back what was
    // already taken.
    if (!IsFolder(m_settings.m_strPagesFolder)) {
        RemoveCreatedOutput();
        return ERunResult::kNoPagesFolder;
    }
    if (m_strReservedMainPage.empty()) {
        RemoveCreatedOutput();
        return ERunResult::kNoMainPage;
    }
    // A false result is no reason to end the run: it goes on with the captions already in the
    // maps.
    LoadCaptions();
    return RunPublication(stop);
}
