// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The files one upload sends: those of the folder in listing order, then those of each
// subfolder in the same way, so that a gallery's main page goes up with the pages folder it
// links to.

#include <string>
#include <vector>

// The wizard's captions file: it holds the user's local paths and is never published.
inline constexpr char g_strCaptionsFile[] = "_comments.txt";
// The record a publication updated in place keeps in its pages folder.
inline constexpr char g_strPublicationManifest[] = ".galvista-manifest";

struct CUploadFile {
    std::string m_strLocalPath;  // folder + "/" + relative path
    std::string m_strRemotePath; // relative to the upload folder, "/"-separated
    std::string m_strSourcePath; // what is read: the file itself, or a link's real target
};

enum class ELinkSkipped {
    kOutside, // its real target lies outside the upload folder
    kNowhere, // dangling, or a loop of links
    kFolder,  // links to folders are not followed, so a link cannot make the list endless
};

struct CSkippedLink {
    std::string m_strLocalPath;
    ELinkSkipped m_eWhy;
};

struct CUploadList {
    std::vector<CUploadFile> m_arrFiles;
    std::vector<CSkippedLink> m_arrSkipped;
};

// Every regular file below `folder` except captions files and the programs' own files (records,
// copies of upload records, ".galvista-*.tmp" temporaries), and every
// link to a file whose real target lies inside `folder`; other links are skipped and named. A
// folder that cannot be read adds nothing.
CUploadList ListUploadFiles(const std::string& folder);

// "Skipped link PATH: ..." for the status line.
std::string SkippedLinkText(const CSkippedLink& link);
