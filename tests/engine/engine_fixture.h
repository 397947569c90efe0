// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small files, folder snapshots and an engine that records its progress, for the engine
// tests.

#include "engine/albumate_engine.h"
#include "engine/layout_context.h"
#include "engine/page_writer.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/small_files.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

// Every entry below a folder, hidden ones too, by relative path: a file's length and checksum,
// "<folder>" or "<link to TARGET>". Equal snapshots: nothing was added, removed or changed.
std::map<std::string, std::string> TreeSnapshot(const std::string& folder);
// A 24-bit picture of width x height in one colour, saved through the imaging library; the
// format follows the extension.
void MakePicture(const std::string& path, int width, int height, COLORREF colour);

class CRecordingEngine : public CAlbumateEngine {
  public:
    using CAlbumateEngine::CAlbumateEngine;
    void ReportProgress(int position, int range, const std::string& text) override {
        m_arrReports.emplace_back(position, range, text);
    }
    std::vector<std::tuple<int, int, std::string>> m_arrReports;
};

// An engine whose output folders are prepared in a temporary destination: pages folder
// "sources", main page "default.htm", extension ".htm"; and a layout context on its images
// and captions that writes as its run would, noting failures and progress in the engine.
class CEngineTest : public ::testing::Test {
  protected:
    CEngineTest();

    // Images "/pics/img1.jpg" ... (keys and paths alike).
    void AddImages(int count);
    // The same images, read from small pictures in the scratch folder, for a run that converts.
    void AddPictures(int count);
    // Runs one section of a layout on the template text, led by its two tags.
    void Generate(int layout, int section, const std::string& templateText);
    std::string Page(const std::string& name) const {
        return ReadText(m_temp.Path("sources/" + name));
    }
    std::string MainPage() const { return ReadText(m_settings.m_strMainPagePath); }

    CScratchFolder m_temp;
    CAlbumateSettings m_settings;
    CRecordingEngine m_engine{m_settings};
    CCreatedFiles m_createdPages;
    std::string m_strReservedMainPage;
    std::string m_strCopiedBackground;
    const CStopRequest m_noStop;
    CPageWriter m_writer{m_settings,
                         {m_createdPages, m_strReservedMainPage, m_strCopiedBackground,
                          m_engine.m_arrFailedFiles, nullptr},
                         m_noStop,
                         [this](int position, int range, const std::string& text) {
                             m_engine.ReportProgress(position, range, text);
                         }};
    const CLayoutContext m_layout{m_settings, m_engine.m_arrImages, m_engine.m_mapDescriptions,
                                  m_engine.m_mapTooltips, m_writer};
};
