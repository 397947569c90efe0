// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A temporary folder with small files whose contents tell them apart.

#include <string>
#include <vector>

class CScratchDir {
  public:
    CScratchDir();
    ~CScratchDir();
    CScratchDir(const CScratchDir&) = delete;
    CScratchDir& operator=(const CScratchDir&) = delete;

    const std::string& Path() const { return m_strPath; }
    std::string PathOf(const std::string& name) const { return m_strPath + "/" + name; }
    // A file whose content is its own name, so a file moved or overwritten shows.
    void AddFile(const std::string& name) const;
    void AddFolder(const std::string& name) const;
    // The names directly in the folder (or in a subfolder), sorted by bytes.
    std::vector<std::string> Names(const std::string& sub = {}) const;
    // The content of a file; empty when it cannot be read.
    std::string Content(const std::string& name) const;

  private:
    std::string m_strPath;
};
