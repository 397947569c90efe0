// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A fresh folder under the system's temporary folder for the files a test makes, removed with
// everything in it (read-only subfolders included) when the object goes.

#include <cstdint>
#include <string>
#include <vector>

class CScratchFolder {
  public:
    CScratchFolder();
    ~CScratchFolder();
    CScratchFolder(const CScratchFolder&) = delete;
    CScratchFolder& operator=(const CScratchFolder&) = delete;

    const std::string& Path() const { return m_strPath; }
    std::string Path(const std::string& relative) const { return m_strPath + "/" + relative; }
    // Writes bytes to a file inside the folder and returns the file's path.
    std::string Write(const std::string& relative, const std::vector<std::uint8_t>& bytes) const;
    std::string Write(const std::string& relative, const std::string& text) const;
    // The content of a file inside the folder; empty when it cannot be read.
    std::string Read(const std::string& relative) const;
    // Makes a folder (and the folders leading to it) inside the folder; returns its path.
    std::string MakeFolder(const std::string& relative) const;
    // The names directly in the folder or in one of its subfolders, hidden ones too, sorted by
    // bytes.
    std::vector<std::string> Names(const std::string& sub = {}) const;

  private:
    std::string m_strPath;
};
