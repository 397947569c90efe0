// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/engine/engine_fixture.h"

#include "engine/layout_tags.h"
#include "rastella/rastella.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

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

namespace {

// FNV-1a over the bytes, with the length: short to print when two snapshots differ.
std::string Checksum(const std::string& bytes) {
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : bytes)
        hash = (hash ^ c) * 1099511628211ull;
    char text[64];
    std::snprintf(text, sizeof text, "%zu bytes, %016llx", bytes.size(),
                  static_cast<unsigned long long>(hash));
    return text;
}

} // namespace

std::map<std::string, std::string> TreeSnapshot(const std::string& folder) {
    std::map<std::string, std::string> tree;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        std::string name = fs::relative(entry.path(), folder).string();
        if (entry.is_symlink())
            tree[name] = "<link to " + fs::read_symlink(entry.path()).string() + ">";
        else if (entry.is_directory())
            tree[name] = "<folder>";
        else
            tree[name] = Checksum(ReadText(entry.path().string()));
    }
    return tree;
}

void MakePicture(const std::string& path, int width, int height, COLORREF colour) {
    HBITMAP canvas = CreateEmptyDIBSection(width, height, colour);
    ASSERT_NE(canvas, nullptr);
    HIMAGE image = InitImageBmp(canvas);
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(SaveImage(image, path.c_str()), 1) << path;
    DeleteImage(image);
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
