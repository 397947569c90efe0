// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the layouts' files go. Every file written for a page passes through the writer: it
// becomes one of the files the publication created, a file that cannot be written is noted
// and the run goes on, and each generated page is reported and first looks at the run's stop
// request. The writer keeps nothing of its own: the run's state is lent to it.

#include "engine/albumate_settings.h"
#include "engine/created_files.h"
#include "engine/page_buffer.h"
#include "engine/stop_request.h"

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Receives progress as CAlbumateEngine::ReportProgress does.
using FReportProgress = std::function<void(int position, int range, const std::string& text)>;

// The run's state the writer works on.
struct CPageOutput {
    CCreatedFiles& m_created; // what the publication created
    // The main page name the run reserved; empty when it reserved none.
    const std::string& m_strReservedMainPage;
    // Where the run last copied the background image; a page or template written or removed
    // at that path makes the next page copy it again.
    std::string& m_strCopiedBackground;
    std::vector<std::string>& m_arrFailedFiles; // files that could not be copied or written
    // When set, pages are held here (path, text) instead of written, for an update to put
    // them in place in its own order.
    std::vector<std::pair<std::string, std::string>>* m_pStagedPages;
};

class CPageWriter {
  public:
    CPageWriter(const CAlbumateSettings& settings, CPageOutput output, const CStopRequest& stop,
                FReportProgress report)
        : m_settings(settings), m_output(output), m_stop(stop), m_report(std::move(report)) {}

    // Throws CRunStopped when the run was asked to stop.
    void StopPoint() const { ::StopPoint(m_stop); }
    // A generated page: a stop point, then the page written at path with the page extension
    // (a failure noted), then "Preparing <path> ..." reported.
    void WriteGeneratedPage(std::string path, const CPageBuffer& text);
    // Writes the text as the file at path, replacing what is there; false when it cannot.
    // The main page is written over only the stand-in the run reserved for it. Held back
    // instead when the run stages its pages.
    bool WritePage(const std::string& path, const CPageBuffer& text);
    // Copies the background image to copy, unless the run's last copy is still there.
    void CopyBackground(const std::string& image, const std::string& copy);
    // Removes a template the run is about to fill.
    void RemoveTemplate(const std::string& path);

  private:
    const CAlbumateSettings& m_settings;
    CPageOutput m_output;
    const CStopRequest& m_stop;
    FReportProgress m_report;
};

// Replaces the extension of the path's file name by `extension` (which includes its dot).
void SetFileExtension(std::string& path, std::string_view extension);
