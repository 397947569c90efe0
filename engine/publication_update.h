// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One run that brings an earlier publication up to date in place. It keeps the outputs whose
// source and settings are unchanged, holds the generated pages back until the pictures are
// written, and then orders the writes so that a reader, or a run killed at any moment, only
// ever finds pages whose links resolve: pictures first, then the pages that are new, then the
// pages written over, the main page last, and the files no longer written removed at the end.
// The manifest is rewritten before anything is put in place, listing every file the run may
// leave, so that the next update finishes what a killed one began.

#include "engine/albumate_settings.h"
#include "engine/conversion_plan.h"
#include "engine/image_entry.h"
#include "engine/update_manifest.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

class CPublicationUpdate {
  public:
    // Reads what the pages folder's manifest knows of the files there and of the images (a
    // damaged one: nothing) and removes the temporaries a killed run left there. The run holds
    // the publication's lock, so no other update is writing them.
    CPublicationUpdate(const CAlbumateSettings& settings, const std::vector<IMAGEENTRY>& images);

    // Marks in the plan the groups of outputs that are current, and lists in the manifest
    // every output the conversion may write, before it writes any.
    void KeepCurrentOutputs(CConversionPlan& plan);
    // Gives the images the facts of the outputs kept, and notes what the run published.
    void TakeConversion(const CConversionPlan& plan, std::vector<IMAGEENTRY>& images);

    // Whether the style file must be copied: page templates always, other files when the
    // style changed or the copy is gone. Notes the file as the publication's.
    bool NeedsStyleFile(const std::string& name, const std::string& target);
    // The page templates this run copied; only they are taken as templates.
    const std::set<std::string>& Templates() const { return m_setTemplates; }

    // The folder the album of this source had in the earlier run; empty when it had none.
    std::string EarlierAlbumFolder(const std::string& source) const;
    // Whether an album of another source than `source` had the folder in the earlier run.
    bool FolderOfOtherAlbum(const std::string& folder, const std::string& source) const;
    // Notes the albums this run publishes, listing them in the manifest before they are
    // written, so that the next update finds what a killed run began.
    void NoteAlbums(const std::map<std::string, std::string>& albums);

    // Pages are held here by the page writer until Commit.
    std::vector<std::pair<std::string, std::string>>& StagedPages() { return m_arrStaged; }
    // Puts the pages in place, the main page last, rewrites the manifest and removes what the
    // publication no longer holds; the files that could not be written go to `failed`, the
    // manifest too when any writing of it failed (too large, say).
    void Commit(const std::string& copiedBackground, std::vector<std::string>& failed);

  private:
    std::string InPages(const std::string& name) const;
    void NoteOutput(const std::string& path);
    bool WriteManifest(const std::set<std::string>& extraFiles, bool earlierAlbums);
    void WriteInterimManifest();

    const CAlbumateSettings& m_settings;
    CUpdateManifest m_previous;
    CUpdateManifest m_next;
    CUpdateManifest m_interim; // what the manifest lists while the run writes
    bool m_bSameStyle = false;
    // A manifest written while the run went could not be: Commit reports it.
    bool m_bManifestFailed = false;
    // Per plan item: the source's stamp, and the record whose outputs are kept.
    std::vector<std::optional<CFileStamp>> m_arrStamps;
    std::vector<const CManifestPicture*> m_arrKept;
    std::set<std::string> m_setTemplates;
    std::vector<std::pair<std::string, std::string>> m_arrStaged;
};

// Removes the write temporaries killed runs left in a folder only an update holding the
// publication writes in.
void RemoveWriteTemporaries(const std::string& folder);

// The settings and names each group of a plan item's outputs depends on.
std::string PictureGroupKey(const CAlbumateSettings& settings, const CConversionPlan& plan,
                            const CConversionPlan::CItem& item);
std::string ThumbnailGroupKey(const CAlbumateSettings& settings,
                              const CConversionPlan::CItem& item);
// The style folder with the names, sizes and modification times of its files.
std::string StyleKey(const std::string& styleFolder);
