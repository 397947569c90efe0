// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The files one upload sends: those of the folder in listing order, then those of each
// subfolder in the same way, so that a gallery's main page goes up with the pages folder it
// links to.

#include <string>
#include <vector>

// The wizard's captions file: it holds the user's local paths and is never published.
inline constexpr char g_strCaptionsFile[] = "_comments.txt";

struct CUploadFile {
    std::string m_strLocalPath;  // folder + "/" + relative path
    std::string m_strRemotePath; // relative to the upload folder, "/"-separated
};

// Every regular file below `folder` except captions files; links to folders are not followed,
// so a link cannot make the list endless. A folder that cannot be read adds nothing.
std::vector<CUploadFile> ListUploadFiles(const std::string& folder);
