// SPDX-License-Identifier: GPL-3.0-or-later
// galvista-publish --albums: every folder below the source holding pictures becomes a gallery
// of its own, reached from the page above it and leading back up to the main page. Links are
// followed from the main page only, so a gallery nobody links to counts as missing.
#include "rastella/rastella.h"
#include "tests/cli/fixture_styles.h"
#include "tests/cli/link_checker.h"
#include "tests/engine/engine_fixture.h"
#include "tests/support/child_program.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Runs the publishing program as a child process on small source trees built in a scratch folder,
// then judges the result from what it wrote. The fixture's Publish adds --albums and returns the
// main page path the program printed, and Follow turns that path into the thumbnails and pages
// reached. A table of trees pairs a builder with the expected result, and several tests reuse its
// second entry. The tests of repeated runs compare snapshots of whole folders, or file identities,
// to show what a run left alone.
const std::string kProgram = GALVISTA_PUBLISH_EXE;
// The name mixes characters that have a meaning in URLs, in HTML or in both. Its end is the UTF-8
// form of two accented letters; each hex escape stops where it should because neither a backslash
// nor "t" is a hex digit.
const char kHostileFolder[] = "My Trip #1 100% & 'x' \"y\" \xc3\xa9t\xc3\xa9";

// The arguments are taken by value so that the program's path can be put in front of them.
CProgramResult RunPublish(std::vector<std::string> args) {
    args.insert(args.begin(), kProgram);
    return RunChildProgram(args);
}

// Missing parent folders are created, so a tree builder can name a deep path directly. The
// pictures look alike, so the tests tell them apart by file name alone.
void Picture(const std::string& path) {
    fs::create_directories(fs::path(path).parent_path());
    MakePicture(path, 40, 30, RGB(200, 90, 40));
}

// What following the links from a main page reaches.
struct CReached {
    std::set<std::string> m_setThumbnails; // file names
    // Full paths, because the main pages of different albums share one file name and differ only
    // in their folder.
    std::vector<std::string> m_arrMainPages;
    std::vector<std::string> m_arrPages;
};

// A broken link is reported without ending the test, so the sets are still filled and compared.
// Thumbnails are gathered by bare file name, so two of the same name in different albums would
// count once; the trees therefore give each picture its own name. A later publication in the same
// folder needs its own mainName, such as "default[1].htm".
CReached Follow(const std::string& mainPage, const std::string& mainName = "default.htm") {
    const CPublicationReport report = FollowPublication(mainPage);
    for (const std::string& broken : report.m_arrBroken)
        ADD_FAILURE() << "broken link " << broken;
    CReached reached;
    for (const std::string& file : report.m_setFiles) {
        const std::string name = fs::path(file).filename().string();
        if (name.starts_with("thn_"))
            reached.m_setThumbnails.insert(name);
        if (name == mainName)
            reached.m_arrMainPages.push_back(file);
        // This matches ".html" as well, and it takes in the main pages, so those stand in both
        // lists.
        if (name.find(".htm") != std::string::npos)
            reached.m_arrPages.push_back(file);
    }
    return reached;
}

struct CTree {
    const char* m_szName;
    // Builds the source below `root` (`root`/src is the source; `root`/outside lies beside it).
    std::function<void(const std::string& root)> m_fnBuild;
    std::set<std::string> m_setThumbnails; // reached from the main page
    int m_nGalleries;                      // main pages reached, the publication's own included
};

// Other tests take kTrees[1] by position, so a new tree belongs after it.
const std::vector<CTree> kTrees = {
    {"sub-folders with pictures, empty ones and ones with empty folders only",
     [](const std::string& root) {
         Picture(root + "/src/a.jpg");
         Picture(root + "/src/Trip/b.jpg");
         // None of these folders holds a picture at any depth. The expected count of 2 is the main
         // page and Trip, so they must not become galleries.
         fs::create_directories(root + "/src/Trip/Empty");
         fs::create_directories(root + "/src/Nothing/Deeper");
         WriteText(root + "/src/Notes/readme.txt", "no picture");
     },
     {"thn_a.jpg", "thn_b.jpg"},
     2},
    {"a source of folders only, whose album holds only albums",
     [](const std::string& root) {
         // Trip has no picture of its own but must still get a page to lead to its days. The 4
         // galleries are the main page, Trip, Day 1 and Day 2.
         Picture(root + "/src/Trip/Day 1/c.jpg");
         Picture(root + "/src/Trip/Day 2/d.jpg");
     },
     {"thn_c.jpg", "thn_d.jpg"},
     4},
    {"blanks, UTF-8, # % & and quotes in names, and names equal but for case",
     [](const std::string& root) {
         Picture(root + "/src/" + kHostileFolder + "/e.jpg");
         // These two names differ only in case, so the tree needs a case-sensitive file system.
         // Since output names are lower-cased, they would meet in one folder if nothing kept them
         // apart; the count of 6 is five albums and the main page.
         Picture(root + "/src/trip/f.jpg");
         Picture(root + "/src/TRIP/g.jpg");
         Picture(root + "/src/a.b/h.jpg");
         Picture(root + "/src/a_b/i.jpg");
     },
     {"thn_e.jpg", "thn_f.jpg", "thn_g.jpg", "thn_h.jpg", "thn_i.jpg"},
     6},
    {"nesting deeper than the limit",
     [](const std::string& root) {
         std::string folder = root + "/src";
         // Each level lies inside the one before and holds one picture, p1.jpg to p20.jpg.
         for (int level = 1; level <= 20; ++level) {
             folder += "/level" + std::to_string(level);
             Picture(folder + "/p" + std::to_string(level) + ".jpg");
         }
     },
     [] {
         // The set is computed by a lambda called on the spot. Levels 1 to 16 are expected and 17
         // to 20 are not, which gives 16 albums and the main page, 17 in all.
         std::set<std::string> thumbnails;
         for (int level = 1; level <= 16; ++level)
             thumbnails.insert("thn_p" + std::to_string(level) + ".jpg");
         return thumbnails;
     }(),
     17},
    {"links to a folder outside, a loop of links and a hidden folder",
     [](const std::string& root) {
         // This picture can be reached only through the link src/out, and x.jpg lies only in the
         // hidden folder. Just thn_h.jpg is expected, so neither may be published.
         Picture(root + "/outside/o.jpg");
         Picture(root + "/src/a/h.jpg");
         Picture(root + "/src/.hidden/x.jpg");
         fs::create_directory_symlink(root + "/outside", root + "/src/out");
         fs::create_directory_symlink(root + "/src", root + "/src/a/loop");
         fs::create_directory_symlink("../b", root + "/src/a/to-b");
         fs::create_directory_symlink("../a", root + "/src/b");
     },
     {"thn_h.jpg"},
     2},
};

// GoogleTest builds a new fixture for each test, so each one starts with its own scratch folder
// and freshly written fixture styles.
class Albums : public ::testing::Test {
  protected:
    Albums() { WriteFixtureStyles(m_temp.Path("fixtures")); }

    // Shipped styles are looked up in the folder that holds the program.
    std::string ShippedStyle(const char* name) const {
        return (fs::path(kProgram).parent_path() / name).string();
    }

    // Publishes with --albums; the main page's path.
    std::string Publish(const std::string& style, const std::string& source,
                        const std::string& dest, std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {"--source", source, "--dest",  dest,
                                         "--style",  style,  "--albums"};
        args.insert(args.end(), extra.begin(), extra.end());
        const CProgramResult run = RunPublish(args);
        EXPECT_EQ(run.nStatus, 0) << run.strErr;
        // Exit status 0 is not taken as enough: a "could not" message on the error stream fails
        // the test too.
        EXPECT_EQ(run.strErr.find("could not"), std::string::npos) << run.strErr;
        // The program prints the main page's path and a newline, and the last character is cut off
        // to leave the path. With no output the result is an empty path.
        return run.strOut.empty() ? std::string() : run.strOut.substr(0, run.strOut.size() - 1);
    }

    CScratchFolder m_temp;
};

// Identities of the thumbnails and pictures below a folder: equal when none was written again.
std::map<std::string, std::string> OutputIdentities(const std::string& folder) {
    // The keys are full paths, so two maps can be compared only for the same folder.
    std::map<std::string, std::string> identities;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (!name.ends_with(".jpg"))
            continue;
        struct stat st {};
        ::stat(entry.path().c_str(), &st);
        // A file replaced by a rename shows up in the inode number, and one rewritten in place
        // normally in the time stamp. Equal contents would not reveal either, which is why
        // contents are not compared here.
        identities[entry.path().string()] =
            std::to_string(st.st_ino) + ":" + std::to_string(st.st_mtim.tv_nsec);
    }
    return identities;
}

} // namespace

// Five trees times five styles make 25 publications, each in its own folder.
TEST_F(Albums, EveryAlbumIsReachedAndLeadsBackUpWithEveryStyle) {
    int runs = 0;
    const std::vector<std::string> styles = {
        ShippedStyle("###Classic"), ShippedStyle("###Slides"), ShippedStyle("###Frames"),
        m_temp.Path("fixtures/###Index"), m_temp.Path("fixtures/###Frame")};
    for (const CTree& tree : kTrees) {
        SCOPED_TRACE(tree.m_szName);
        const std::string root = m_temp.Path("tree" + std::to_string(++runs));
        tree.m_fnBuild(root);
        for (const std::string& style : styles) {
            SCOPED_TRACE(style);
            // The style's folder name becomes part of the destination, so each output path
            // contains "###" and the links must work from such a folder.
            const std::string dest = root + "/out-" + fs::path(style).filename().string();
            const std::string mainPage = Publish(style, root + "/src", dest);
            const CReached reached = Follow(mainPage);
            EXPECT_EQ(reached.m_setThumbnails, tree.m_setThumbnails);
            EXPECT_EQ(static_cast<int>(reached.m_arrMainPages.size()), tree.m_nGalleries);
            // Every gallery's main page leads back up to the publication's.
            for (const std::string& gallery : reached.m_arrMainPages) {
                // Following starts afresh from the album's own page, so this passes only if a
                // chain of links leads from there to the top. The lookup is by exact path, hence
                // the normalised form.
                const CPublicationReport up = FollowPublication(gallery);
                EXPECT_TRUE(up.m_setFiles.contains(fs::path(mainPage).lexically_normal()))
                    << gallery;
            }
            for (const std::string& page : reached.m_arrPages) {
                // Neither placeholder may be left on a finished page. The search is case-sensitive
                // and covers the whole text, so a tree or style whose own text holds "ALBUM" in
                // capitals would fail here.
                const std::string text = ReadText(page);
                for (const char* word : {"ALBUM", "<BREADCRUMB>"})
                    EXPECT_EQ(text.find(word), std::string::npos) << word << " in " << page;
            }
        }
    }
}

// The program is run directly because the fixture's Publish always adds --albums.
TEST_F(Albums, WithoutTheOptionSubFoldersAreNoGalleries) {
    kTrees[1].m_fnBuild(m_temp.Path());
    // The tree has no picture in the source folder itself, so one is added to give the plain
    // gallery something to show.
    Picture(m_temp.Path("src/top.jpg"));
    const CProgramResult run =
        RunPublish({"--source", m_temp.Path("src"), "--dest", m_temp.Path("out"), "--style",
                    ShippedStyle("###Classic")});
    ASSERT_EQ(run.nStatus, 0) << run.strErr;
    const CReached reached = Follow(m_temp.Path("out/default.htm"));
    EXPECT_EQ(reached.m_setThumbnails, std::set<std::string>{"thn_top.jpg"});
    EXPECT_EQ(reached.m_arrMainPages.size(), 1u);
    for (const std::string& page : reached.m_arrPages)
        EXPECT_EQ(ReadText(page).find("ALBUM"), std::string::npos) << page;
}

// The captions file is placed in the destination before the first run. It is compared byte for
// byte at the end, so the program may read it but not rewrite it.
TEST_F(Albums, TitlesAndCoversComeFromTheCaptionsFileWhichStaysIntact) {
    Picture(m_temp.Path("src/Trip/a.jpg"));
    Picture(m_temp.Path("src/Trip/Z.jpg"));
    Picture(m_temp.Path("src/Plain/b.jpg"));
    fs::create_directories(m_temp.Path("out"));
    // Keys are full paths, lower-cased.
    std::string key = m_temp.Path("src/Trip");
    // The parameter is unsigned because std::tolower is undefined for negative values, which a
    // plain char can hold for bytes above 127.
    std::transform(key.begin(), key.end(), key.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Each record has three CRLF-ended lines. For an album they are the folder's path, its title
    // and its cover picture; "z.JPG" must find Z.jpg despite the case. The first record belongs to
    // no picture of this source and must survive as well.
    const std::string captions = "x:/old/picture.jpg\r\nOld caption\r\nOld tooltip\r\n" + key +
                                 "\r\n<b>Sun & &quot;sea&quot; PREFIXFOLDER</b>\r\nz.JPG\r\n";
    WriteText(m_temp.Path("out/_comments.txt"), captions);
    // Both styles publish into one folder, so the second run gets a different main page name, and
    // Follow is given the name actually printed.
    for (const char* style : {"###Classic", "###Slides"}) {
        SCOPED_TRACE(style);
        const std::string mainPage =
            Publish(ShippedStyle(style), m_temp.Path("src"), m_temp.Path("out"));
        const std::string text = ReadText(mainPage);
        // Bare "<", ">" and "&" must be escaped while the existing "&quot;" stays as it is. The
        // "R" and "E" of PREFIXFOLDER come out as the character references 82 and 69, so the
        // title's word does not stand in the page as a placeholder would.
        EXPECT_NE(text.find("&lt;b&gt;Sun &amp; &quot;sea&quot; P&#82;&#69;"), std::string::npos)
            << text;
        EXPECT_NE(text.find("/thn_z.jpg\""), std::string::npos) << text;
        EXPECT_NE(text.find(">Plain<"), std::string::npos) << text;
        EXPECT_EQ(text.find("<b>"), std::string::npos);
        // The result is not needed; the call is made for the broken links it reports.
        Follow(mainPage, fs::path(mainPage).filename().string());
    }
    EXPECT_EQ(ReadText(m_temp.Path("out/_comments.txt")), captions);
}

TEST_F(Albums, ASecondRunIsANewPublicationAndLeavesTheFirstAsItWas) {
    kTrees[1].m_fnBuild(m_temp.Path());
    const std::string first =
        Publish(ShippedStyle("###Classic"), m_temp.Path("src"), m_temp.Path("out"));
    const auto before = TreeSnapshot(m_temp.Path("out"));
    const std::string second =
        Publish(ShippedStyle("###Classic"), m_temp.Path("src"), m_temp.Path("out"));
    EXPECT_EQ(fs::path(second).filename(), "default[1].htm");
    auto after = TreeSnapshot(m_temp.Path("out"));
    // Snapshot keys are paths relative to the folder, so these prefixes drop the second
    // publication, including everything below "sources[1]". What is left must equal the first.
    std::erase_if(after, [](const auto& entry) {
        return entry.first.starts_with("default[1]") || entry.first.starts_with("sources[1]");
    });
    EXPECT_EQ(after, before);
    // The added parentheses around the set keep the preprocessor from splitting the macro's
    // arguments at the comma.
    EXPECT_EQ(Follow(second, "default[1].htm").m_setThumbnails,
              (std::set<std::string>{"thn_c.jpg", "thn_d.jpg"}));
}

TEST_F(Albums, UpdatesConvertOnlyWhatChangedAndRemoveAlbumsThatWent) {
    kTrees[1].m_fnBuild(m_temp.Path());
    // Night lies inside Day 2, so removing Day 2 later must clear away a nested album too.
    Picture(m_temp.Path("src/Trip/Day 2/Night/n.jpg"));
    const std::vector<std::string> update = {"--update"};
    const std::string style = m_temp.Path("fixtures/###Index");
    Publish(style, m_temp.Path("src"), m_temp.Path("out"), update);
    const auto first = OutputIdentities(m_temp.Path("out"));
    Publish(style, m_temp.Path("src"), m_temp.Path("out"), update);
    // Nothing changed in the source, so the second update must not write a single .jpg again.
    EXPECT_EQ(OutputIdentities(m_temp.Path("out")), first);

    // An album that went takes its galleries with it; what stays is what a first run makes.
    fs::remove_all(m_temp.Path("src/Trip/Day 2"));
    Picture(m_temp.Path("src/Trip/Day 1/new.jpg"));
    Publish(style, m_temp.Path("src"), m_temp.Path("out"), update);
    EXPECT_EQ(Follow(m_temp.Path("out/default.htm")).m_setThumbnails,
              (std::set<std::string>{"thn_c.jpg", "thn_new.jpg"}));
    const std::string fresh = m_temp.Path("fresh");
    // The comparison run also uses --update, so both folders are made with the same options. Equal
    // snapshots mean that no page, picture or folder of Day 2 stayed behind.
    Publish(style, m_temp.Path("src"), fresh, update);
    EXPECT_EQ(TreeSnapshot(m_temp.Path("out")), TreeSnapshot(fresh));
    // The picture left in place kept its files.
    const std::string kept = m_temp.Path("out/sources/trip/sources/day 1/sources/thn_c.jpg");
    EXPECT_EQ(OutputIdentities(m_temp.Path("out")).at(kept), first.at(kept));
}

TEST_F(Albums, UpdatesNeverWriteThroughAnAlbumFolderReplacedByALink) {
    const struct {
        const char* m_szName;
        const char* m_szReplaced; // below the destination
    } cases[] = {
        {"the album's folder", "sources/trip"},
        {"the album's pages folder", "sources/trip/sources"},
    };
    const std::string style = m_temp.Path("fixtures/###Index");
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_szName);
        const std::string root = m_temp.Path("case" + std::to_string(++round));
        Picture(root + "/src/a.jpg");
        Picture(root + "/src/Trip/b.jpg");
        const std::string dest = root + "/out";
        Publish(style, root + "/src", dest, {"--update"});
        const std::string replaced = dest + "/" + c.m_szReplaced;
        // The real folder is moved aside and a link to it takes its place, so a write that
        // followed the link would show up in the snapshot of "outside".
        fs::rename(replaced, root + "/outside");
        fs::create_directory_symlink(root + "/outside", replaced);
        const auto outside = TreeSnapshot(root + "/outside");

        // The new picture gives the update something to write in the very album that was replaced.
        Picture(root + "/src/Trip/c.jpg");
        // RunPublish is used because the message on the error stream has to be checked, and
        // Publish returns only the path.
        const CProgramResult run = RunPublish(
            {"--source", root + "/src", "--dest", dest, "--style", style, "--albums", "--update"});
        EXPECT_EQ(run.nStatus, 0) << run.strErr;
        EXPECT_NE(run.strErr.find(replaced + ": a link"), std::string::npos) << run.strErr;
        EXPECT_EQ(TreeSnapshot(root + "/outside"), outside);
        EXPECT_TRUE(fs::is_symlink(replaced));
        // The link is left alone, yet the gallery must be complete, with the old picture and the
        // new one both reached.
        EXPECT_EQ(Follow(dest + "/default.htm").m_setThumbnails,
                  (std::set<std::string>{"thn_a.jpg", "thn_b.jpg", "thn_c.jpg"}));
    }
}

TEST_F(Albums, AnUpdateKilledInANewAlbumIsFinishedInThatAlbumsFolder) {
    const std::string style = m_temp.Path("fixtures/###Index");
    const std::string src = m_temp.Path("src"), out = m_temp.Path("out");
    Picture(src + "/a.jpg");
    Picture(src + "/Trip/b.jpg");
    Publish(style, src, out, {"--update"});
    // These go straight to CChildProgram, without RunPublish, so the program's path is already in
    // first place.
    const std::vector<std::string> args = {kProgram,  "--source", src,        "--dest",  out,
                                           "--style", style,      "--albums", "--update"};
    // Four pictures of 1600 by 1200 make the update long enough for kills to land at different
    // stages of it.
    const auto addNewAlbum = [&] {
        fs::create_directories(src + "/New");
        for (int k = 0; k < 4; ++k)
            MakePicture(src + "/New/n" + std::to_string(k) + ".jpg", 1600, 1200, RGB(k, 80, 9));
    };
    // Only to spread the kills over the new album's whole publication.
    addNewAlbum();
    const auto start = std::chrono::steady_clock::now();
    Publish(style, src, out, {"--update"});
    const auto length = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - start);
    constexpr int kRounds = 5;
    for (int round = 0; round < kRounds; ++round) {
        // Each round first takes the album out of the source and the output, so that the killed
        // run again meets it as new. The assertion stops the test if that start is not reached.
        fs::remove_all(src + "/New");
        Publish(style, src, out, {"--update"});
        ASSERT_FALSE(fs::exists(out + "/sources/new"));
        addNewAlbum();
        // The kills fall in the middle of five equal parts of the measured time. If the full run
        // took 1,000,000 us, the delays would be 100,000, 300,000, 500,000, 700,000 and 900,000
        // us.
        const auto delay = length * (2 * round + 1) / (2 * kRounds);
        SCOPED_TRACE(testing::Message() << "killed after " << delay.count() << " us");
        {
            CChildProgram killed(args);
            std::this_thread::sleep_for(delay);
            // SIGKILL cannot be caught, so the program gets no chance to tidy up. Waiting for its
            // end keeps it from overlapping with the run that follows.
            killed.Signal(SIGKILL);
            killed.Wait();
        }
        Publish(style, src, out, {"--update"});
        // A folder "new[1]" would mean that the next run started a second album beside the
        // unfinished one.
        EXPECT_FALSE(fs::exists(out + "/sources/new[1]"));
        // What a first run makes, without a temporary a killed run left in the album.
        const std::string fresh = m_temp.Path("fresh" + std::to_string(round));
        Publish(style, src, fresh, {"--update"});
        auto updated = TreeSnapshot(out);
        // Only temporaries at the top of the destination are left out, since the key must begin
        // with ".galvista-". One inside the album has a key beginning with "sources/" and still
        // makes the comparison fail.
        std::erase_if(updated, [](const auto& entry) {
            return entry.first.starts_with(".galvista-") && entry.first.ends_with(".tmp");
        });
        EXPECT_EQ(updated, TreeSnapshot(fresh));
    }
}
