// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/engine/engine_fixture.h"

#include "engine/layout_tags.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

CTempFolder::CTempFolder() {
    std::string pattern = (fs::temp_directory_path() / "galvista-test-XXXXXX").string();
    char* made = ::mkdtemp(pattern.data());
    if (made == nullptr)
        throw std::runtime_error("cannot create a temporary folder");
    m_strPath = made;
}

CTempFolder::~CTempFolder() {
    std::error_code ec;
    fs::remove_all(m_strPath, ec);
}

void WriteText(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool Exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

std::vector<std::string> FolderNames(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

CEngineTest::CEngineTest() {
    m_settings.m_strDestFolder = m_temp.Path();
    m_settings.m_strFolderPrefix = "sources";
    m_settings.m_strMainPageName = "default.htm";
    m_engine.PrepareOutputFolders();
}

void CEngineTest::AddImages(int count) {
    for (int k = 1; k <= count; ++k) {
        std::string path = "/pics/img" + std::to_string(k) + ".jpg";
        m_engine.m_arrImages.push_back({path, path});
    }
}

void CEngineTest::Generate(int layout, int section, const std::string& templateText) {
    CPageText text(std::string(g_strLayoutTags[layout][0]) + g_strLayoutTags[layout][section + 1] +
                   templateText);
    m_engine.GenerateSection(text, layout, section);
}
