// SPDX-License-Identifier: GPL-3.0-or-later
// What galvista-publish leaves out, and that it says so: a picture it cannot read or open has no
// place on the pages, a folder it cannot read or that lies beyond a limit is named, and every
// name it prints reaches the terminal with its control characters shown, never obeyed.
#include "cli/console_publisher.h"
#include "cli/publisher.h"
#include "tests/cli/link_checker.h"
#include "tests/engine/engine_fixture.h"
#include "tests/support/child_program.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const std::string kProgram = GALVISTA_PUBLISH_EXE;
// Would retitle the terminal, then clear it.
const std::string kCommanding = "\x1b]0;OWNED\x07\x1b[2J";

void Picture(const std::string& path) {
    MakePicture(path, 40, 30, RGB(150, 60, 200));
}

void Damaged(const std::string& path) {
    fs::create_directories(fs::path(path).parent_path());
    WriteText(path, "\xff\xd8\xff this is no picture");
}

struct CLeftOutCase {
    const char* m_szName;
    // Builds the source below `source`.
    std::function<void(const std::string& source)> m_fnBuild;
    bool m_bAlbums;
    std::vector<std::string> m_arrLines;   // lines of standard error, "SRC" standing for the source
    std::set<std::string> m_setThumbnails; // reached from the main page
    std::string m_strNowhere;              // named on no page
    std::string m_strShown;                // shown on a page (a count, say); empty: nothing
};

std::string Replace(std::string text, const std::string& what, const std::string& with) {
    for (std::size_t at = text.find(what); at != std::string::npos;
         at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

// The thumbnails a publication shows, and every page's text, from its main page.
struct CShown {
    std::set<std::string> m_setThumbnails;
    std::string m_strPages;
};

CShown Shown(const std::string& mainPage) {
    const CPublicationReport report = FollowPublication(mainPage);
    for (const std::string& broken : report.m_arrBroken)
        ADD_FAILURE() << "broken link " << broken;
    CShown shown;
    for (const std::string& file : report.m_setFiles) {
        const std::string name = fs::path(file).filename().string();
        if (name.starts_with("thn_"))
            shown.m_setThumbnails.insert(name);
        if (name.find(".htm") != std::string::npos)
            shown.m_strPages += ReadText(file);
    }
    return shown;
}

// No byte that a terminal takes as a command: control characters other than the line ends.
bool Printable(const std::string& text) {
    return std::ranges::none_of(text, [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return (byte < 0x20 && c != '\n') || byte == 0x7f;
    });
}

class LeftOut : public ::testing::Test {
  protected:
    std::string Source() const { return m_temp.Path("src"); }
    // Runs the program on the source; `prepare` runs in the child (another user).
    CProgramResult Publish(const std::string& dest, bool albums, void (*prepare)() = nullptr) {
        std::vector<std::string> args = {
            kProgram,
            "--source",
            Source(),
            "--dest",
            dest,
            "--style",
            (fs::path(kProgram).parent_path() / "###Classic").string()};
        if (albums)
            args.push_back("--albums");
        return RunChildProgram(args, {.pfnPrepare = prepare});
    }
    void Check(const CLeftOutCase& c, const std::string& dest, const CProgramResult& run) {
        EXPECT_EQ(run.nStatus, 0) << run.strErr;
        for (const std::string& line : c.m_arrLines)
            EXPECT_NE(run.strErr.find("galvista-publish: " + Replace(line, "SRC", Source()) + "\n"),
                      std::string::npos)
                << line << "\n"
                << run.strErr;
        EXPECT_TRUE(Printable(run.strErr)) << run.strErr;
        EXPECT_TRUE(Printable(run.strOut)) << run.strOut;
        ASSERT_FALSE(run.strOut.empty());
        // The path printed shows the destination's control characters: it is followed by name.
        const std::string printed = run.strOut.substr(0, run.strOut.size() - 1);
        const CShown shown = Shown(dest + "/" + fs::path(printed).filename().string());
        EXPECT_EQ(shown.m_setThumbnails, c.m_setThumbnails);
        EXPECT_EQ(shown.m_strPages.find(c.m_strNowhere), std::string::npos);
        EXPECT_NE(shown.m_strPages.find(c.m_strShown), std::string::npos) << c.m_strShown;
        // No cell or page is left with the sizes of a picture never written.
        for (const char* unsized : {"width=\"\"", "height=\"\"", " w\"", " w,"})
            EXPECT_EQ(shown.m_strPages.find(unsized), std::string::npos) << unsized;
    }

    CScratchFolder m_temp;
};

const std::vector<CLeftOutCase> kCases = {
    {"a damaged picture has no cell, page or link, and is named",
     [](const std::string& source) {
         Picture(source + "/a.jpg");
         Damaged(source + "/bad.jpg");
         Picture(source + "/c.jpg");
     },
     false,
     {"skipped bad.jpg: not a picture this program reads"},
     {"thn_a.jpg", "thn_c.jpg"},
     "bad",
     ""},
    {"a damaged picture in an album leaves its pages and its count",
     [](const std::string& source) {
         Picture(source + "/a.jpg");
         Picture(source + "/trip/b.jpg");
         Damaged(source + "/trip/bad.jpg");
     },
     true,
     {"skipped bad.jpg: not a picture this program reads"},
     {"thn_a.jpg", "thn_b.jpg"},
     "bad",
     "album-count\">1 pictures"},
    {"folders deeper than the limit are named",
     [](const std::string& source) {
         std::string folder = source;
         for (int level = 1; level <= 18; ++level) {
             folder += "/level" + std::to_string(level);
             Picture(folder + "/p" + std::to_string(level) + ".jpg");
         }
     },
     true,
     {"SRC/level1/level2/level3/level4/level5/level6/level7/level8/level9/level10/level11/"
      "level12/level13/level14/level15/level16: its folders lie more than 16 levels below the "
      "source; left out of the publication"},
     [] {
         std::set<std::string> thumbnails;
         for (int level = 1; level <= 16; ++level)
             thumbnails.insert("thn_p" + std::to_string(level) + ".jpg");
         return thumbnails;
     }(),
     "p17",
     ""},
    {"names that would command the terminal are shown escaped",
     [](const std::string& source) {
         Picture(source + "/a.jpg");
         Damaged(source + "/" + kCommanding + ".jpg");
         Damaged(source + "/" + kCommanding + "/" + kCommanding + "2.jpg");
         Picture(source + "/" + kCommanding + "/b.jpg");
     },
     true,
     {"skipped \\x1B]0;OWNED\\x07\\x1B[2J.jpg: not a picture this program reads",
      "skipped \\x1B]0;OWNED\\x07\\x1B[2J2.jpg: not a picture this program reads"},
     {"thn_a.jpg", "thn_b.jpg"},
     // Not "OWNED": the album takes its folder's name as its title.
     "2J.jpg",
     ""},
};

void AsAnotherUser() {
    if (::getuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
        ::_exit(126);
}

} // namespace

TEST_F(LeftOut, EachOutcomeIsToldAndThePagesShowOnlyWhatWasWritten) {
    for (const CLeftOutCase& c : kCases) {
        SCOPED_TRACE(c.m_szName);
        fs::remove_all(Source());
        c.m_fnBuild(Source());
        // The destination's own name reaches the progress lines and the main page's path.
        const std::string dest = m_temp.Path(std::string("out ") + c.m_szName + "\x1b[31m");
        Check(c, dest, Publish(dest, c.m_bAlbums));
    }
}

TEST_F(LeftOut, WhatTheUserCannotReadIsSaidSo) {
    const std::vector<CLeftOutCase> cases = {
        {"a picture without read permission",
         [](const std::string& source) {
             Picture(source + "/a.jpg");
             Picture(source + "/locked.jpg");
             ::chmod((source + "/locked.jpg").c_str(), 0);
         },
         false,
         {"skipped locked.jpg: could not be read (Permission denied)"},
         {"thn_a.jpg"},
         "locked",
         ""},
        {"an album folder without read permission",
         [](const std::string& source) {
             Picture(source + "/a.jpg");
             Picture(source + "/locked/b.jpg");
             Picture(source + "/open/c.jpg");
             ::chmod((source + "/locked").c_str(), 0);
         },
         true,
         {"cannot read the folder SRC/locked (Permission denied); left out of the publication"},
         {"thn_a.jpg", "thn_c.jpg"},
         "locked",
         ""},
    };
    // Another user than the files' owner, who may read and write all but what is locked.
    ASSERT_EQ(::chmod(m_temp.Path().c_str(), 0755), 0);
    for (const CLeftOutCase& c : cases) {
        SCOPED_TRACE(c.m_szName);
        if (fs::exists(Source())) {
            ::chmod((Source() + "/locked").c_str(), 0755);
            fs::remove_all(Source());
        }
        c.m_fnBuild(Source());
        const std::string dest = m_temp.Path(std::string("out ") + c.m_szName);
        fs::create_directories(dest);
        ASSERT_EQ(::chmod(dest.c_str(), 0777), 0);
        const CProgramResult run = Publish(dest, c.m_bAlbums, AsAnotherUser);
        if (run.nStatus == 126 || run.nStatus == 127)
            GTEST_SKIP() << "cannot run the program as another user here";
        Check(c, dest, run);
    }
    ::chmod((Source() + "/locked").c_str(), 0755);
}

TEST(LeftOutWarnings, NameWhatWasLeftOutAndWhy) {
    const struct {
        std::string m_strLine;
        std::string m_strExpected;
    } cases[] = {
        {UnreadableFileWarning({"/photos/locked.jpg", EACCES}),
         "skipped locked.jpg: could not be read (Permission denied)"},
        {UnreadableFileWarning({"/photos/worn.jpg", EIO}),
         "skipped worn.jpg: could not be read (Input/output error)"},
        {LeftOutFolderWarning({"/photos/locked", EFolderLeftOut::kUnreadable, EACCES}),
         "cannot read the folder /photos/locked (Permission denied); left out of the publication"},
        {LeftOutFolderWarning({"/photos/a/b", EFolderLeftOut::kTooDeep}),
         "/photos/a/b: its folders lie more than 16 levels below the source; left out of the "
         "publication"},
        {LeftOutFolderWarning({"/photos/zz", EFolderLeftOut::kTooMany}),
         "/photos/zz: more than 10000 folders below the source; this one and those after it left "
         "out of the publication"},
        {LeftOutFolderWarning({"/photos/b", EFolderLeftOut::kChanged}),
         "/photos/b: no longer the folder that was listed; left out of the publication"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.m_strLine, c.m_strExpected);
}

TEST(ConsoleProgress, StatusTextsAreShownEscapedBesideTheBarsOwnEscapes) {
    for (const int width : {0, 80}) {
        SCOPED_TRACE(width);
        CAlbumateSettings settings;
        std::ostringstream out;
        CConsolePublisher publisher(settings, out, width);
        publisher.ReportProgress(30, 100, "Preparing /x/" + kCommanding + "/default.htm ...");
        publisher.ReportProgress(100, 100, "Publication complete");
        std::string shown = out.str();
        EXPECT_NE(shown.find("\\x1B]0;OWNED\\x07\\x1B[2J"), std::string::npos) << shown;
        // Only the bar redraws its line.
        shown = Replace(shown, "\r\033[K", "");
        EXPECT_TRUE(Printable(shown)) << shown;
    }
}
