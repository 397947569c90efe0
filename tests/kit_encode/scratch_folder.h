// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A fresh empty folder for a test's files, removed with everything in it at the end.

#include <string>
#include <vector>

class CScratchFolder {
  public:
    CScratchFolder();
    ~CScratchFolder();
    CScratchFolder(const CScratchFolder&) = delete;
    CScratchFolder& operator=(const CScratchFolder&) = delete;
    const std::string& Path() const { return m_strPath; }
    std::string File(const std::string& name) const { return m_strPath + "/" + name; }
    // Names of the entries in the folder, hidden ones included, sorted.
    std::vector<std::string> Entries() const;

  private:
    std::string m_strPath;
};
