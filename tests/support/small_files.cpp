// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/small_files.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

// Writes, reads and lists files by full path with no state kept between calls; the stream in
// WriteText is a temporary, so the file is closed before the function returns.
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
    // symlink_status looks at the link itself, not its target; a failed lookup yields false
    // instead of an exception.
    return fs::exists(fs::symlink_status(path, ec));
}

std::vector<std::string> FolderNames(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}
