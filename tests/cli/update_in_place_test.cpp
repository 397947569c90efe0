// SPDX-License-Identifier: GPL-3.0-or-later
// galvista-publish --update: the latest publication is brought up to date in place. After any
// change the result is the publication a first run would make of the same input, the outputs
// of unchanged pictures are not written again, and an update killed at any moment leaves a
// gallery whose links all resolve, which the next update completes.
#include "cli/publisher.h"
#include "engine/publication_lock.h"
#include "engine/update_manifest.h"
#include "ftp/upload_list.h"
#include "tests/cli/fixture_styles.h"
#include "tests/cli/link_checker.h"
#include "tests/engine/engine_fixture.h"
#include "tests/support/child_program.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Judges an update by two comparisons: its destination must equal what a first run makes of the
// same input in an empty folder, and outputs of unchanged pictures must keep their inode and
// modification time. Run publishes within the test process, while the kill test starts the program
// as a child, since SIGKILL ends a whole process. PictureOutputs collects the identities and
// ExpectSameAsFirstRun makes the comparison of trees, then follows the links. The tests publish
// once, alter pictures, record or folders, and update.
const std::string kProgram = GALVISTA_PUBLISH_EXE;

// The uploader leaves the record at home by its name.
static_assert(std::string_view(g_strUpdateManifestName) == g_strPublicationManifest);
// The table of changes spells out pic0 to pic5, so its rows must be altered together with this
// number.
constexpr int kPictures = 6;

// A file's identity and modification time: equal when it was not written again.
std::string FileIdentity(const std::string& path) {
    // Both parts are needed: a file replaced by renaming another over it has a new inode, and one
    // rewritten in place keeps its inode but gets a new time.
    struct stat st {};
    // A file that cannot be examined gives an empty text, which no real file's identity equals.
    if (::stat(path.c_str(), &st) != 0)
        return {};
    return std::to_string(st.st_ino) + ":" + std::to_string(st.st_mtim.tv_sec) + "." +
           std::to_string(st.st_mtim.tv_nsec);
}

// The pictures' outputs in a pages folder (the fixture's pictures are all named pic*).
std::map<std::string, std::string> PictureOutputs(const std::string& pagesFolder) {
    std::map<std::string, std::string> outputs;
    for (const auto& entry : fs::directory_iterator(pagesFolder)) {
        const std::string name = entry.path().filename().string();
        // Pages and the style's own files are left out, so the identity checks say nothing about
        // them. "renamed" covers the one row that gives a picture another name.
        if (name.starts_with("pic") || name.starts_with("thn_") || name.starts_with("renamed"))
            outputs[name] = FileIdentity(entry.path().string());
    }
    return outputs;
}

// The constructor makes styles and pictures but no destination, so the first update of a test
// finds nothing to update and publishes anew.
class UpdateInPlace : public ::testing::Test {
  protected:
    UpdateInPlace() {
        WriteFixtureStyles(m_program.Path());
        fs::create_directories(Source());
        // Widths run from 320 to 400, above the 300x300 limit Run passes, so lowering that limit
        // to 200x200 changes each full-size copy.
        for (int k = 0; k < kPictures; ++k)
            MakePicture(Source() + "/pic" + std::to_string(k) + ".jpg", 320 + 16 * k, 240,
                        RGB(30 * k, 100, 250 - 30 * k));
    }

    std::string Source() const { return m_temp.Path("src"); }
    std::string Dest() const { return m_temp.Path("out"); }
    // The folder of the first, unnumbered publication; a second one beside it is sources[1].
    std::string Pages() const { return Dest() + "/sources"; }
    std::string Style(const std::string& name) const { return m_program.Path("###" + name); }

    int Run(const std::string& dest, std::vector<std::string> extra, bool update = true,
            std::string* errText = nullptr) {
        std::vector<std::string> args = {"--source",     Source(),  "--dest", dest,    "--style",
                                         Style("Index"), "--thumb", "80x80",  "--max", "300x300"};
        // A later option of the same name wins.
        args.insert(args.end(), extra.begin(), extra.end());
        if (update)
            args.push_back("--update");
        CPublishOptions options;
        std::string error;
        // An ASSERT cannot be used here, because it returns without a value and this function
        // returns int.
        EXPECT_TRUE(ParsePublishOptions(args, options, error)) << error;
        std::ostringstream out, err;
        const int status = RunPublisher(options, m_program.Path(), out, err, 0, m_noStop);
        // Checked for runs that return kExitOk too, so a problem that is only reported in the
        // messages fails the test as well.
        EXPECT_EQ(err.str().find("could not"), std::string::npos) << err.str();
        if (errText)
            *errText = err.str();
        return status;
    }

    // The update in Dest() holds exactly what a first run of the same input makes.
    void ExpectSameAsFirstRun(const std::vector<std::string>& extra) {
        CScratchFolder fresh;
        const std::string dest = fresh.Path("out");
        fs::create_directories(dest);
        // Captions are kept in the destination and not with the pictures. Without this copy the
        // fresh pages would lack them and the trees would differ.
        if (fs::exists(Dest() + "/_comments.txt"))
            fs::copy_file(Dest() + "/_comments.txt", dest + "/_comments.txt");
        // Runs with --update as well, the default of Run, so the fresh tree has a record and a
        // lock file to match those in Dest(). The options must be the ones the last update had.
        ASSERT_EQ(Run(dest, extra), kExitOk);
        // A killed run may leave the hidden temporary of a page it was writing; nothing reads it.
        auto updated = TreeSnapshot(Dest());
        // Snapshot keys are paths relative to the destination, so only temporaries directly in it
        // are dropped. One left inside the pages folder still counts as a difference.
        std::erase_if(updated, [](const auto& entry) {
            return entry.first.starts_with(".galvista-") && entry.first.ends_with(".tmp");
        });
        EXPECT_EQ(updated, TreeSnapshot(dest));
        const CPublicationReport report = FollowPublication(Dest() + "/default.htm");
        for (const std::string& broken : report.m_arrBroken)
            ADD_FAILURE() << "broken link " << broken;
    }

    CScratchFolder m_program, m_temp;
    const CStopRequest m_noStop;
};

// One row of the table below. m_fnChange gets the source and destination folders and is called
// between the first publication and the update.
struct CChange {
    const char* m_szName;
    std::function<void(const std::string& source, const std::string& dest)> m_fnChange;
    std::vector<std::string> m_arrOptions; // of the update
    // Outputs the update writes again or anew, and those it removes; every other picture
    // output must keep its file.
    std::set<std::string> m_setWritten;
    std::set<std::string> m_setRemoved;
};

} // namespace

TEST_F(UpdateInPlace, WritesOnlyWhatChangedAndEndsAsAFirstRunWould) {
    const std::vector<CChange> changes = {
        {"nothing changed", [](const std::string&, const std::string&) {}, {}, {}, {}},
        {"picture added",
         [](const std::string& src, const std::string&) {
             MakePicture(src + "/pic9.jpg", 400, 300, RGB(9, 9, 9));
         },
         {},
         {"pic9.jpg", "thn_pic9.jpg"},
         {}},
        {"picture changed",
         [](const std::string& src, const std::string&) {
             MakePicture(src + "/pic2.jpg", 500, 200, RGB(1, 2, 3));
         },
         {},
         {"pic2.jpg", "thn_pic2.jpg"},
         {}},
        {"picture removed",
         [](const std::string& src, const std::string&) { fs::remove(src + "/pic3.jpg"); },
         {},
         {},
         {"pic3.jpg", "thn_pic3.jpg"}},
        // Not recorded as published: the pages leave it out, and the next run tries it again.
        {"picture damaged",
         [](const std::string& src, const std::string&) {
             // The first bytes are those of a JPEG and the name is unchanged, so only reading the
             // content shows the damage. The outputs of the former good picture must not stay
             // behind.
             WriteText(src + "/pic3.jpg", "\xff\xd8\xff no longer a picture");
         },
         {},
         {},
         {"pic3.jpg", "thn_pic3.jpg"}},
        {"picture renamed",
         [](const std::string& src, const std::string&) {
             // The same content under a new name counts as one picture gone and one added: two
             // outputs disappear and two are made.
             fs::rename(src + "/pic1.jpg", src + "/renamed.jpg");
         },
         {},
         {"renamed.jpg", "thn_renamed.jpg"},
         {"pic1.jpg", "thn_pic1.jpg"}},
        {"thumbnail size changed: thumbnails only",
         [](const std::string&, const std::string&) {},
         {"--thumb", "40x40"},
         {"thn_pic0.jpg", "thn_pic1.jpg", "thn_pic2.jpg", "thn_pic3.jpg", "thn_pic4.jpg",
          "thn_pic5.jpg"},
         {}},
        {"full-size limit changed: full-size copies only",
         [](const std::string&, const std::string&) {},
         {"--max", "200x200"},
         {"pic0.jpg", "pic1.jpg", "pic2.jpg", "pic3.jpg", "pic4.jpg", "pic5.jpg"},
         {}},
        {"format changed: GIF copies replace the JPEG ones",
         [](const std::string&, const std::string&) {},
         {"--gif"},
         {"pic0.gif", "pic1.gif", "pic2.gif", "pic3.gif", "pic4.gif", "pic5.gif"},
         {"pic0.jpg", "pic1.jpg", "pic2.jpg", "pic3.jpg", "pic4.jpg", "pic5.jpg"}},
        {"style changed",
         [](const std::string&, const std::string&) {},
         {"--style", "FRAME"},
         {},
         {}},
        {"captions changed only",
         [](const std::string& src, const std::string& dest) {
             // Built from the same source path the run is given, then lower-cased, because
             // captions are looked up by that form of the path. Only pages may change here, no
             // picture output.
             std::string key = src + "/pic0.jpg";
             for (char& c : key)
                 c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
             WriteText(dest + "/_comments.txt", key + "\r\nA new caption\r\ntip\r\n");
         },
         {},
         {},
         {}},
    };
    for (const CChange& change : changes) {
        SCOPED_TRACE(change.m_szName);
        // Rows add, rename and damage pictures, so both folders are rebuilt. Each row then starts
        // from the same six pictures and an unnumbered publication.
        fs::remove_all(Dest());
        fs::remove_all(Source());
        fs::create_directories(Source());
        for (int k = 0; k < kPictures; ++k)
            MakePicture(Source() + "/pic" + std::to_string(k) + ".jpg", 320 + 16 * k, 240,
                        RGB(30 * k, 100, 250 - 30 * k));
        ASSERT_EQ(Run(Dest(), {}), kExitOk);
        // Must be taken before the change and the update, as these identities are what the loop
        // below compares against.
        const auto before = PictureOutputs(Pages());
        change.m_fnChange(Source(), Dest());
        std::vector<std::string> options = change.m_arrOptions;
        // FRAME marks the place of a style's path; other options pass through as written.
        for (std::string& option : options)
            if (option == "FRAME")
                option = Style("Frame");
        ASSERT_EQ(Run(Dest(), options), kExitOk);
        EXPECT_FALSE(fs::exists(Dest() + "/sources[1]")) << "the update made a new publication";
        EXPECT_FALSE(fs::exists(Dest() + "/default[1].htm"));
        const auto after = PictureOutputs(Pages());
        // This loop sees only outputs that existed before. New names such as thn_pic9.jpg or
        // pic0.gif are checked by the loop over m_setWritten that follows.
        for (const auto& [name, identity] : before) {
            if (change.m_setRemoved.contains(name)) {
                EXPECT_FALSE(after.contains(name)) << name << " stayed";
            } else if (change.m_setWritten.contains(name)) {
                EXPECT_NE(after.at(name), identity) << name << " was not written again";
            } else if (after.contains(name)) {
                // An output that vanished without being listed gets past this chain, but
                // ExpectSameAsFirstRun then finds the trees unequal.
                EXPECT_EQ(after.at(name), identity) << name << " was written again";
            }
        }
        for (const std::string& name : change.m_setWritten)
            EXPECT_TRUE(after.contains(name)) << name << " missing";
        if (change.m_szName == std::string("captions changed only")) {
            // pic0 is first in name order, so its caption belongs on the first picture page.
            EXPECT_NE(ReadText(Pages() + "/imagepage1.htm").find("A new caption"),
                      std::string::npos);
        }
        ExpectSameAsFirstRun(options);
    }
}

TEST_F(UpdateInPlace, WithoutAnEarlierPublicationPublishesAsAFirstRun) {
    ASSERT_EQ(Run(Dest(), {}), kExitOk);
    CScratchFolder plain;
    ASSERT_EQ(Run(plain.Path("out"), {}, false), kExitOk);
    auto updated = TreeSnapshot(Dest());
    // The update's own hidden files: its record and its lock.
    EXPECT_EQ(updated.erase("sources/.galvista-manifest"), 1u);
    EXPECT_EQ(updated.erase("sources/.galvista-lock"), 1u);
    EXPECT_EQ(updated, TreeSnapshot(plain.Path("out")));
}

TEST_F(UpdateInPlace, WithoutTheOptionEveryRunIsANewPublication) {
    ASSERT_EQ(Run(Dest(), {}), kExitOk);
    const auto first = TreeSnapshot(Pages());
    ASSERT_EQ(Run(Dest(), {}, false), kExitOk);
    EXPECT_TRUE(fs::is_directory(Dest() + "/sources[1]"));
    EXPECT_TRUE(fs::exists(Dest() + "/default[1].htm"));
    EXPECT_FALSE(fs::exists(Dest() + "/sources[1]/.galvista-manifest"));
    EXPECT_EQ(TreeSnapshot(Pages()), first);
    // The latest publication is the highest-numbered one, made without the option or not.
    MakePicture(Source() + "/pic7.jpg", 300, 300, RGB(7, 7, 7));
    // sources[1] has no record at this point. The update must still choose it over sources, which
    // has one, and leave a record there.
    ASSERT_EQ(Run(Dest(), {}), kExitOk);
    EXPECT_TRUE(fs::exists(Dest() + "/sources[1]/pic7.jpg"));
    EXPECT_TRUE(fs::exists(Dest() + "/sources[1]/.galvista-manifest"));
    EXPECT_FALSE(fs::exists(Pages() + "/pic7.jpg"));
    EXPECT_FALSE(fs::exists(Dest() + "/sources[2]"));
}

TEST_F(UpdateInPlace, AKilledUpdateLeavesLinksWholeAndTheNextUpdateCompletes) {
    // Larger pictures, so that a kill can fall within the conversion too.
    for (int k = 0; k < kPictures; ++k)
        MakePicture(Source() + "/pic" + std::to_string(k) + ".jpg", 1600, 1200,
                    RGB(30 * k, 100, 250 - 30 * k));
    ASSERT_EQ(Run(Dest(), {}), kExitOk);
    // The sizes and style repeat those Run passes; otherwise the comparison with a first run at
    // the end of each round would fail for its settings alone.
    const std::vector<std::string> args = {kProgram, "--source", Source(),       "--dest",
                                           Dest(),   "--style",  Style("Index"), "--thumb",
                                           "80x80",  "--max",    "300x300",      "--update"};
    std::mt19937 random(20240923);
    std::chrono::steady_clock::duration length{};
    for (int round = 0; round < 8; ++round) {
        // Work for the update: one picture changed, one added, one removed.
        MakePicture(Source() + "/pic" + std::to_string(round % kPictures) + ".jpg", 1600, 1200,
                    RGB(round * 20, 40, 80));
        MakePicture(Source() + "/pic" + std::to_string(10 + round) + ".jpg", 1600, 1200,
                    RGB(80, round * 20, 40));
        // Round 0 names pic9, which does not exist, and fs::remove then just returns false. It
        // leaves pic10 added, and round 1 swaps that for pic11, so from round 0 on there are seven
        // pictures.
        fs::remove(Source() + "/pic" + std::to_string(10 + round - 1) + ".jpg");
        if (round == 0) {
            // Only to spread the kills over an update's whole length.
            const auto start = std::chrono::steady_clock::now();
            CChildProgram timed(args);
            ASSERT_EQ(timed.Wait(), 0) << timed.Err();
            length = std::chrono::steady_clock::now() - start;
            // The timed round is never killed, which leaves seven rounds with a kill.
            continue;
        }
        const auto longest = std::chrono::duration_cast<std::chrono::microseconds>(length);
        const auto delay = std::chrono::microseconds(
            std::uniform_int_distribution<long long>(0, longest.count())(random));
        SCOPED_TRACE(testing::Message() << "killed after " << delay.count() << " us");
        {
            CChildProgram killed(args);
            std::this_thread::sleep_for(delay);
            killed.Signal(SIGKILL);
            killed.Wait();
        }
        // Followed before the next update can repair anything. Leftover files that no page links
        // to are accepted at this point; only broken links count.
        const CPublicationReport report = FollowPublication(Dest() + "/default.htm");
        for (const std::string& broken : report.m_arrBroken)
            ADD_FAILURE() << "broken link after the kill: " << broken;
        EXPECT_FALSE(fs::exists(Dest() + "/sources[1]"));

        // The pictures are not touched again after the kill, so this update has exactly the
        // interrupted work to finish, removals included.
        CChildProgram next(args);
        ASSERT_EQ(next.Wait(), 0) << next.Err();
        ExpectSameAsFirstRun({});
    }
}

TEST_F(UpdateInPlace, WritesOnlyAMainPageThatLinksIntoItsPagesFolder) {
    struct CDamage {
        const char* m_szName;
        std::function<void(const std::string& dest)> m_fnDamage;
        const char* m_szMainPage; // the latest publication's main page after the update
    };
    // Each row damages a destination with two publications: default.htm with sources, and
    // default[1].htm with sources[1], which alone has a record. In none of them may the update
    // write to the first pair.
    const std::vector<CDamage> damages = {
        {"the record names the first publication's main page",
         [](const std::string& dest) {
             // Read and written back through the record's own functions, so it stays well formed
             // and only the name of the main page is wrong.
             CUpdateManifest manifest;
             ASSERT_TRUE(ReadUpdateManifest(dest + "/sources[1]/.galvista-manifest", manifest));
             manifest.m_strMainPage = "default.htm";
             ASSERT_TRUE(WriteUpdateManifest(dest + "/sources[1]/.galvista-manifest", manifest));
         },
         "default[1].htm"},
        {"the latest main page was removed",
         [](const std::string& dest) { fs::remove(dest + "/default[1].htm"); }, "default[1].htm"},
        {"the record names the first publication's main page, the latest was removed",
         [](const std::string& dest) {
             // Here neither the record nor an existing page gives the right name, yet the update
             // must arrive at default[1].htm and not at the recorded default.htm.
             CUpdateManifest manifest;
             ASSERT_TRUE(ReadUpdateManifest(dest + "/sources[1]/.galvista-manifest", manifest));
             manifest.m_strMainPage = "default.htm";
             ASSERT_TRUE(WriteUpdateManifest(dest + "/sources[1]/.galvista-manifest", manifest));
             fs::remove(dest + "/default[1].htm");
         },
         "default[1].htm"},
        {"the latest main page belongs to no pages folder",
         [](const std::string& dest) {
             // A page without links into a pages folder is not taken for the publication's own.
             // default.htm and default[1].htm are both occupied, so the new page is default[2].htm
             // while the folder stays sources[1].
             WriteText(dest + "/default[1].htm", "<html><body>mine</body></html>\n");
         },
         "default[2].htm"},
    };
    for (const CDamage& damage : damages) {
        SCOPED_TRACE(damage.m_szName);
        fs::remove_all(Dest());
        // Left by the previous row. In the first row there is none, and fs::remove does not treat
        // that as an error.
        fs::remove(Source() + "/pic9.jpg");
        // Two plain runs give the numbered pair, and the update after them adds the record to the
        // later one.
        ASSERT_EQ(Run(Dest(), {}, false), kExitOk);
        ASSERT_EQ(Run(Dest(), {}, false), kExitOk);
        ASSERT_EQ(Run(Dest(), {}), kExitOk); // sources[1] becomes an updatable publication
        std::map<std::string, std::string> first = TreeSnapshot(Dest());
        // Keeps the first publication only. The slash in "sources/" matters, because without it
        // the entries of sources[1] would match too.
        std::erase_if(first, [](const auto& entry) {
            return entry.first != "default.htm" && !entry.first.starts_with("sources/");
        });
        damage.m_fnDamage(Dest());
        // Read after the damage, so in the last row this is the planted page. The other rows do
        // not use it.
        const std::string kept = ReadText(Dest() + "/default[1].htm");

        MakePicture(Source() + "/pic9.jpg", 400, 300, RGB(9, 9, 9));
        ASSERT_EQ(Run(Dest(), {}), kExitOk);
        auto after = TreeSnapshot(Dest());
        std::erase_if(after, [](const auto& entry) {
            return entry.first != "default.htm" && !entry.first.starts_with("sources/");
        });
        EXPECT_EQ(after, first) << "the first publication was changed";
        EXPECT_FALSE(fs::exists(Dest() + "/sources[2]"));
        const std::string mainPage = Dest() + "/" + damage.m_szMainPage;
        const CPublicationReport report = FollowPublication(mainPage);
        for (const std::string& broken : report.m_arrBroken)
            ADD_FAILURE() << "broken link " << broken;
        // The thumbnail of the picture just added proves that the main page leads into the updated
        // folder and not to an older state.
        EXPECT_TRUE(report.m_setFiles.contains(Dest() + "/sources[1]/thn_pic9.jpg"));
        if (std::string(damage.m_szMainPage) != "default[1].htm") {
            EXPECT_EQ(ReadText(Dest() + "/default[1].htm"), kept) << "a page not ours was written";
        }
        CUpdateManifest manifest;
        ASSERT_TRUE(ReadUpdateManifest(Dest() + "/sources[1]/.galvista-manifest", manifest));
        // The record must end up with the page really written, whatever it said before, because
        // the next update reads it again.
        EXPECT_EQ(manifest.m_strMainPage, damage.m_szMainPage);
    }
}

TEST_F(UpdateInPlace, APagesFolderReplacedByALinkIsNeverWrittenThrough) {
    ASSERT_EQ(Run(Dest(), {}), kExitOk);
    CScratchFolder outside;
    // Renaming works only within one file system, so both scratch folders have to share one.
    fs::rename(Pages(), outside.Path("moved"));
    fs::create_directory_symlink(outside.Path("moved"), Pages());
    // Taken before the new picture is added, so an update that wrote through the link would show
    // up as a difference.
    const auto before = TreeSnapshot(outside.Path());
    MakePicture(Source() + "/pic9.jpg", 400, 300, RGB(9, 9, 9));
    std::string err;
    // Meeting the link is no failure: the run reports it by path, leaves it in place and publishes
    // as sources[1].
    ASSERT_EQ(Run(Dest(), {}, true, &err), kExitOk);
    EXPECT_EQ(TreeSnapshot(outside.Path()), before);
    EXPECT_TRUE(fs::is_symlink(Pages()));
    EXPECT_NE(err.find(Pages() + ": a link"), std::string::npos) << err;
    // What it held is published anew beside it.
    const CPublicationReport report = FollowPublication(Dest() + "/default[1].htm");
    for (const std::string& broken : report.m_arrBroken)
        ADD_FAILURE() << "broken link " << broken;
    EXPECT_TRUE(report.m_setFiles.contains(Dest() + "/sources[1]/thn_pic9.jpg"));
}

TEST_F(UpdateInPlace, ARecordOfMillionsIsReadAsAStreamAndWrittenBackWithinItsLimit) {
    ASSERT_EQ(Run(Dest(), {}), kExitOk);
    const std::string record = Pages() + "/.galvista-manifest";
    CUpdateManifest real;
    // The record as the program wrote it, kept as the measure for what must remain once the added
    // entries are dropped.
    ASSERT_TRUE(ReadUpdateManifest(record, real));
    // Records of pictures and files the folders do not hold, written as a stream: a reader
    // keeps none of them.
    const std::string text = ReadText(record);
    // The + 1 steps over the line end to the start of the first picture record, and + 8 skips
    // "picture" and its tab, so fields is the tab behind the path. rest runs from there through
    // the line end, so each added line is a real record under another path.
    const std::size_t picture = text.find("\npicture\t") + 1;
    const std::size_t fields = text.find('\t', picture + 8);
    const std::string rest = text.substr(fields, text.find('\n', fields) + 1 - fields);
    {
        std::ofstream out(record, std::ios::app | std::ios::binary);
        for (int k = 0; k < 400000; ++k)
            out << "picture\t/nowhere/p" << k << ".jpg" << rest << "file\tgone" << k << ".jpg\n";
    }
    // Guards the strength of the test: 64 MiB over 400000 rounds asks for about 168 bytes a round,
    // so much shorter records would make it fail here.
    ASSERT_GT(fs::file_size(record), 64u << 20);
    CUpdateManifest manifest;
    ASSERT_EQ(Run(Dest(), {}), kExitOk);
    ASSERT_TRUE(ReadUpdateManifest(record, manifest));
    // The update has rewritten the record. Entries for pictures under /nowhere and for the "gone"
    // files must have been dropped, which leaves the original count and set.
    EXPECT_EQ(manifest.m_mapPictures.size(), real.m_mapPictures.size());
    EXPECT_EQ(manifest.m_setFiles, real.m_setFiles);
    ExpectSameAsFirstRun({});

    // One larger than any record is none: the update publishes as a first run would.
    WriteText(record, "galvista-manifest 1\n");
    // Truncating to a greater length extends the file with zero bytes, which puts it one byte over
    // the limit without writing that much data.
    ASSERT_EQ(::truncate(record.c_str(), static_cast<off_t>(kMaxManifestBytes) + 1), 0);
    ASSERT_EQ(Run(Dest(), {}), kExitOk);
    // A size below 1 MiB shows that the oversized record was replaced, not kept or added to.
    EXPECT_LT(fs::file_size(record), 1u << 20);
    ExpectSameAsFirstRun({});
}
