// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/engine/engine_fixture.h"

#include "engine/layout_tags.h"
#include "engine/page_generator.h"
#include "rastella/rastella.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// FNV-1a over the bytes, with the length: short to print when two snapshots differ.
std::string Checksum(const std::string& bytes) {
    std::uint64_t hash = 14695981039346656037ull;
    // The bytes are taken as unsigned char because a negative char would be sign-extended and flip
    // the upper bits of the hash. The multiplication wraps at 64 bits, which unsigned arithmetic
    // defines.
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
        // Links are tested first because is_directory follows them, and a link to a folder would
        // otherwise be recorded as a folder.
        if (entry.is_symlink())
            tree[name] = "<link to " + fs::read_symlink(entry.path()).string() + ">";
        else if (entry.is_directory())
            tree[name] = "<folder>";
        else
            tree[name] = Checksum(ReadText(entry.path().string()));
    }
    return tree;
}

// Writes a one-colour picture, creating its folder first; the format follows from the extension of
// the path. A failed ASSERT leaves only this function, and the calling test goes on.
void MakePicture(const std::string& path, int width, int height, COLORREF colour) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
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
    // Needs the three settings above, and has to run before the main page path is read below.
    m_engine.PrepareOutputFolders();
    m_strReservedMainPage = m_settings.m_strMainPagePath;
}

// Adds list entries only; no files exist at these paths.
void CEngineTest::AddImages(int count) {
    for (int k = 1; k <= count; ++k) {
        std::string path = "/pics/img" + std::to_string(k) + ".jpg";
        m_engine.m_arrImages.push_back({path, path});
    }
}

void CEngineTest::AddPictures(int count) {
    AddImages(count);
    for (int k = 1; k <= count; ++k) {
        // Finds the entries just added at the end of the list: with two earlier ones and a count
        // of 3, k = 1 gives 5 - 3 + 1 - 1 = 2.
        IMAGEENTRY& entry = m_engine.m_arrImages[m_engine.m_arrImages.size() - count + k - 1];
        entry.m_strOpenPath = m_temp.Path("pics/img" + std::to_string(k) + ".jpg");
        MakePicture(entry.m_strOpenPath, 40, 30, RGB(90, 120, 200));
    }
}

void CEngineTest::Generate(int layout, int section, const std::string& templateText) {
    // Column 0 holds the layout's own tag and the sections follow, so section 0 is found in column
    // 1.
    CPageBuffer text(std::string(g_strLayoutTags[layout][0]) +
                     g_strLayoutTags[layout][section + 1] + templateText);
    GenerateSection(m_layout, text, layout, section);
}
