// SPDX-License-Identifier: GPL-3.0-or-later
#include "scratch_dir.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

// Creates a uniquely named folder under the system's temporary directory and removes it with its
// whole content on destruction. The other methods join a relative name to that folder's path.
// AddFile creates no parent folders, so AddFolder has to come first for a file in a subfolder.
CScratchDir::CScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "gapmender-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so pattern holds the real path afterwards.
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("no temporary folder");
    m_strPath = pattern;
}

CScratchDir::~CScratchDir() {
    // With an error code remove_all reports a failed deletion without a filesystem exception
    // leaving the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_strPath, ignored);
}

void CScratchDir::AddFile(const std::string& name) const {
    std::ofstream(PathOf(name), std::ios::binary) << name;
}

void CScratchDir::AddFolder(const std::string& name) const {
    std::filesystem::create_directories(PathOf(name));
}

std::vector<std::string> CScratchDir::Names(const std::string& sub) const {
    std::vector<std::string> names;
    for (const auto& entry :
         std::filesystem::directory_iterator(sub.empty() ? m_strPath : PathOf(sub)))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string CScratchDir::Content(const std::string& name) const {
    std::ifstream in(PathOf(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
