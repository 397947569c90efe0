// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The publication engine: the image list, the captions, and the steps of a publication.
// The steps read the settings record they were given; progress leaves the engine only
// through ReportProgress, which a front end overrides (the wizard sheet derives from this
// class, the command line prints). The engine shows no messages: a file that cannot be read,
// copied or written is skipped, the run goes on, and the file is noted for the front end (a
// picture that cannot be opened or read, a folder left out, a file that cannot be written).
// A run takes a stop request from its front end: asked to stop, it ends at its next check
// (between pictures, within a picture between reading and saving, between style files and
// between pages), removes what this publication created, and returns ERunResult::kStopped.

#include "engine/album_placeholders.h"
#include "engine/album_tree.h"
#include "engine/albumate_settings.h"
#include "engine/comments_file.h"
#include "engine/created_files.h"
#include "engine/image_entry.h"
#include "engine/publication_update.h"
#include "engine/stop_request.h"
#include "engine/style_placeholders.h"
#include "platform/files/file_descriptor.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

class CPublicationLock;

enum class ERunResult {
    kComplete,      // every step ran; the publication stays
    kStopped,       // a stop request ended it; the files and folder it created are removed
    kNoPagesFolder, // RunWholePublication only: the pages folder could not be created
    // RunWholePublication only, and nothing was created: the source folder could not be
    // listed (a folder with no pictures runs as usual), or the main page name could not be
    // taken.
    kSourceUnreadable,
    kNoMainPage,
    // Memory ran out: the run ended as a stop does, removing what it had created.
    kOutOfMemory,
};

class CAlbumateEngine {
  public:
    explicit CAlbumateEngine(CAlbumateSettings& settings) : m_settings(settings) {}
    // Gives back a main page name reserved for a run that never came.
    virtual ~CAlbumateEngine();
    CAlbumateEngine(const CAlbumateEngine&) = delete;
    CAlbumateEngine& operator=(const CAlbumateEngine&) = delete;

    // Shows progress: the bar's range becomes 0..range when range > 0, then its position,
    // then the status text. The engine reports from the thread that runs it.
    virtual void ReportProgress(int position, int range, const std::string& text);

    // Fills m_arrImages from the files directly in the source folder, in the settings' order
    // (the listing's name order, or by date taken); false when the folder could not be listed
    // (the list is then empty). The folder is held open from then on: the run reads the
    // pictures through it, and lists the albums below it.
    bool ScanSourceFolder();

    // Chooses a pages folder and a main page name not taken in the destination and takes
    // both at once, so that publishers running side by side never share one: the folder is
    // created, and the main page name is held by a complete stand-in page until the run
    // writes the real one. Fixes the page extension. A stand-in an earlier call left unused
    // is removed first. With m_bUpdateLatest, the latest publication there is taken instead
    // when there is one (UpdatesEarlier then tells).
    void PrepareOutputFolders();
    // The output folders are those of an earlier publication, which the run updates in place:
    // a stop leaves it as far as it came, every link resolving, for the next update to finish.
    bool UpdatesEarlier() const { return m_bUpdatesEarlier; }
    // The first of path, name[1], name[2] ... (base[i].ext when the name has an extension)
    // that names no existing entry.
    std::string MakeUniquePath(const std::string& path) const;
    // Replaces the extension of the path's file name by m_strPageExt.
    void SetPageExtension(std::string& path) const;

    // Adds the captions and tooltips kept in the destination's "_comments.txt" to the maps;
    // false when there is no such file or it is too large to be read (m_bCaptionsTooLarge).
    bool LoadCaptions();
    // Writes the maps to the destination's "_comments.txt"; false when it cannot be written,
    // or when the file there is too large to have been read (writing would lose its records).
    bool SaveCaptions() const;

    // One publication: "Starting...", conversion, style copy, page generation, "Publication
    // complete". The output folders are prepared and the image list and captions filled
    // beforehand. `stop` must outlive the call. With m_bUpdateLatest the run first holds its
    // publication, saying so and waiting (a stop request still ends it) while another update
    // holds it; a pages folder that cannot be held (no longer a real folder) is noted in
    // m_arrFailedFiles and nothing is written.
    ERunResult RunPublication(const CStopRequest& stop = CStopRequest());
    // Everything in one go, for a front end with nothing to show between the steps:
    // PrepareOutputFolders, ScanSourceFolder, LoadCaptions, RunPublication.
    ERunResult RunWholePublication(const CStopRequest& stop);
    // Writes a full-size copy and a thumbnail of every image into the pages folder, moving the
    // bar from 0 to 50; returns the number of images. An image that could not be read is left
    // out of the pages (m_bLeftOut).
    int ConvertImages();
    // Copies the files of the style folder into the pages folder, replacing.
    void CopyStyleResources();
    // Generates the pages of every template found in the pages folder; returns 1.
    int GeneratePages();
    // With m_bAlbums: publishes every album below the source into the pages folder, each a
    // gallery of its own, and notes them for the overview.
    void PublishAlbums();

    CAlbumateSettings& m_settings;
    std::vector<IMAGEENTRY> m_arrImages;        // publication order
    CCaptionMap m_mapDescriptions;              // image key -> caption
    CCaptionMap m_mapTooltips;                  // image key -> tooltip
    std::vector<std::string> m_arrFailedFiles;  // files the last run could not copy or write
    std::vector<std::string> m_arrSkippedFiles; // sources the last run could not open as pictures
    std::vector<CReadFailure> m_arrUnreadableFiles; // sources the last run could not read at all
    // Album folders the last run left out: unreadable, beyond a limit, or changed meanwhile.
    std::vector<CLeftOutFolder> m_arrLeftOutFolders;
    int m_nConversionThreads = 0; // pictures converted at once; 0: one per core
    int m_nTemplatesUsed = 0;     // templates the last run generated pages from
    // Sources the last run published with their colours as stored: their profile was unusable.
    std::vector<std::string> m_arrProfileWarnings;
    // The captions file was larger than a captions file can be, and was not read.
    bool m_bCaptionsTooLarge = false;
    // Style files the last run left out because they are larger than StyleFileLimit allows.
    std::vector<std::string> m_arrOversizedStyleFiles;
    // Folders of the publication an update found replaced by links: left as they are, never
    // written through; what they held is published anew beside them.
    std::vector<std::string> m_arrLinkedFolders;
    // The extra outputs and camera data the style's templates ask for; a run reads them from
    // the style folder before it converts.
    CStylePlaceholders m_stylePlaceholders;

  private:
    // The album's folder in the pages folder, taken for this run; empty when none can be.
    std::string TakeAlbumFolder(const CAlbumFolder& album, std::set<std::string>& used,
                                const std::string& earlier);
    // Opens the album's folder below this run's source folder: null, and the album noted as
    // left out, when it cannot be opened or is no longer the folder the scan listed.
    std::unique_ptr<CFileDescriptor> OpenAlbumFolder(const CAlbumFolder& album);
    // Publishes one album, read through its open folder, in its folder of the pages folder;
    // false when its output folders cannot be made.
    bool PublishAlbum(const CAlbumFolder& album, std::unique_ptr<CFileDescriptor> source,
                      const std::string& folder);
    // An album's run takes the pictures its folder was listed with, read through `source`.
    void TakeAlbumPictures(const CAlbumFolder& album, std::unique_ptr<CFileDescriptor> source);
    // The source folder the images are read through, opened when no scan opened it.
    const CFileDescriptor& SourceFolder();
    // The pictures on this gallery's pages and on those of every album below it.
    int PublishedPictures() const;
    // The link to the cover thumbnail from the destination folder; `named` is the file name
    // the captions name, empty for the first picture.
    std::string CoverLink(const std::string& named) const;
    // RunWholePublication's steps; memory running out is caught around them.
    ERunResult PrepareAndRun(const CStopRequest& stop);
    std::string CaptionsFilePath() const;
    void NoteFailure(const std::string& path) { m_arrFailedFiles.push_back(path); }
    // Removes what this publication created, the reserved main page included.
    void RemoveCreatedOutput();
    // After a stop or memory running out: what a new publication created goes.
    void EndUnfinishedRun();
    // Takes the latest publication of the destination for an update; false when there is none.
    bool TakeLatestPublication();
    // Takes the first free name of the main page's series for a stand-in naming the pages folder.
    void ReserveMainPage();
    // The main page's name and the page extension from its path.
    void TakeMainPageName();
    // Once the update holds its publication: the main page an update that ran meanwhile wrote.
    void TakeUpdatedMainPage();
    // Holds the publication for an update, waiting while another update holds it; false when
    // its pages folder can no longer be opened as a real folder.
    bool HoldPublication(CPublicationLock& lock);

    // The source folder as the scan opened it; the images' open paths lead through it.
    std::unique_ptr<CFileDescriptor> m_pSourceFolder;
    // The stop request of the run in progress; outside a run, one that is never made. Its
    // stop points throw CRunStopped, which RunPublication catches.
    const CStopRequest m_noStopRequest;
    const CStopRequest* m_pStopRequest = &m_noStopRequest;

    // The pages folder PrepareOutputFolders created, the main page it reserved and the files
    // the run created since, until the run completes.
    CCreatedFiles m_createdOutput;
    // The main page name PrepareOutputFolders took, and its stand-in while it is one.
    std::string m_strReservedMainPage;
    CCreatedFiles m_mainPageStandIn;
    // The main page name asked for, whose series an update looks in.
    std::string m_strMainPageSeries;
    // Where this run last copied the background image (see CPageOutput).
    std::string m_strCopiedBackground;
    bool m_bUpdatesEarlier = false;
    // The update in progress, when the run is one.
    std::unique_ptr<CPublicationUpdate> m_pUpdate;
    // The albums below the source, scanned by the run of the main page; an album's run
    // publishes those below its own folder.
    CAlbumFolder m_albumTree;
    const CAlbumFolder* m_pAlbumFolder = nullptr;
    // The trail above this gallery and the albums of its overview.
    CAlbumPlace m_albumPlace;
    // An album's run hands what it created to the run above it when it completes, so that a
    // stop there still takes the whole new publication away.
    CCreatedFiles* m_pParentCreated = nullptr;
    // An album's run reports through the run of the main page.
    CAlbumateEngine* m_pParentRun = nullptr;
};

// A file name the source scan takes as a picture.
bool IsSourcePictureName(std::string_view name);
