// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A fresh folder under the temporary folder for files a test makes, removed with the object.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class CScratchDir {
  public:
    CScratchDir();
    ~CScratchDir();
    CScratchDir(const CScratchDir&) = delete;
    CScratchDir& operator=(const CScratchDir&) = delete;

    // Writes bytes to name inside the folder and returns the file's path.
    std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const;
    std::string Write(const std::string& name, const std::string& text) const;
    std::string PathOf(const std::string& name) const { return (m_path / name).string(); }

  private:
    std::filesystem::path m_path;
};
