// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/kit_encode/scratch_folder.h"

#include <algorithm>
#include <filesystem>
#include <stdlib.h>

namespace fs = std::filesystem;

// Creates a uniquely named folder under the system's temporary path and deletes it on destruction;
// if creation fails, the path stays empty and nothing is removed.
CScratchFolder::CScratchFolder() {
    std::string pattern = (fs::temp_directory_path() / "galvista-test-XXXXXX").string();
    if (mkdtemp(pattern.data()))
        m_strPath = pattern;
}

CScratchFolder::~CScratchFolder() {
    // Taking an error code keeps remove_all from throwing filesystem errors out of the destructor.
    std::error_code ignored;
    if (!m_strPath.empty())
        fs::remove_all(m_strPath, ignored);
}

std::vector<std::string> CScratchFolder::Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(m_strPath))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}
