// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/publisher.h"

#include "tests/cli/fixture_styles.h"
#include "tests/engine/engine_fixture.h"
#include "tests/engine/exif_fixture.h"

#include <algorithm>
#include <filesystem>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Calls RunPublisher inside the test process, with string streams in place of standard output and
// error, and checks exit codes, messages and the files written. Run parses the arguments, clears
// both streams and publishes, so the streams then describe the latest run alone. Tests that call
// RunPublisher directly must clear a stream themselves if an earlier run's text would disturb
// their checks. Styles lie in one scratch folder, the pictures and the destination in another.
class Publisher : public ::testing::Test {
  protected:
    Publisher() {
        WriteFixtureStyles(m_program.Path());
        // Capitals, a space and an upper-case extension: the published name has to come out as
        // "beach day.jpg".
        MakePicture(m_temp.Path("src/Beach Day.JPG"), 40, 30, RGB(20, 120, 220));
        MakePicture(m_temp.Path("src/b.png"), 30, 40, RGB(220, 120, 20));
    }

    int Run(std::vector<std::string> args) {
        CPublishOptions options;
        std::string error;
        // A refused command line returns before the streams are cleared, so they still hold the
        // previous run's text.
        if (!ParsePublishOptions(args, options, error))
            return -1;
        m_out.str("");
        m_err.str("");
        return RunPublisher(options, m_program.Path(), m_out, m_err, 0, m_noStop);
    }
    std::vector<std::string> Args(std::initializer_list<std::string> extra) {
        std::vector<std::string> args = {"--source", m_temp.Path("src"), "--dest", Dest()};
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    }
    std::string Dest() const { return m_temp.Path("out"); }

    CScratchFolder m_program, m_temp;
    std::ostringstream m_out, m_err;
    // Never requested, for runs that should go on to their end.
    const CStopRequest m_noStop;
};

} // namespace

TEST_F(Publisher, BadInputWritesNothing) {
    WriteText(m_temp.Path("a file"), "");
    // These rows parse without error, so the refusal has to come from RunPublisher. The last two
    // put a plain file at the destination itself and at its parent.
    const std::vector<std::vector<std::string>> cases = {
        {"--source", m_temp.Path("missing"), "--dest", Dest()},
        Args({"--style", "NoSuchStyle"}),
        Args({"--style", m_temp.Path("no/such/style")}),
        Args({"--background-image", m_temp.Path("missing.gif")}),
        {"--source", m_temp.Path("src"), "--dest", m_temp.Path("a file")},
        {"--source", m_temp.Path("src"), "--dest", m_temp.Path("a file/below")},
    };
    for (const auto& args : cases) {
        EXPECT_EQ(Run(args), kExitBadInput) << args[1] << " " << args[3];
        std::string error = m_err.str();
        EXPECT_TRUE(error.starts_with("galvista-publish: ")) << error;
        // The first line end must be the last character. On empty text both sides would be npos
        // and agree, but the check above already fails then.
        EXPECT_EQ(error.find('\n'), error.size() - 1) << "one line: " << error;
        EXPECT_TRUE(m_out.str().empty());
        EXPECT_FALSE(Exists(Dest()));
    }
}

TEST_F(Publisher, NoStyleAtAll) {
    CScratchFolder empty;
    CPublishOptions options;
    std::string error;
    ASSERT_TRUE(ParsePublishOptions(Args({}), options, error));
    // Called directly because Run passes the folder that does hold styles.
    EXPECT_EQ(RunPublisher(options, empty.Path(), m_out, m_err, 0, m_noStop), kExitBadInput);
    EXPECT_FALSE(Exists(Dest()));
}

TEST_F(Publisher, PublishesWithTheFirstStyleAndCleanedNames) {
    // The captions file is keyed by the lower-cased absolute path of each picture.
    std::string key = m_temp.Path("src/beach day.jpg");
    // The cast matters: tolower is undefined for negative values, which bytes beyond ASCII give
    // where char is signed.
    for (char& c : key)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    WriteText(Dest() + "/_comments.txt", key + "\r\nOn the beach\r\nsunny\r\n");

    // Cleaning treats the two names differently: "My Gallery" keeps its space and becomes "my
    // gallery.html", while "My Pics" loses it and becomes "mypics".
    ASSERT_EQ(Run(Args({"--main-page", "My Gallery", "--prefix", "My Pics"})), kExitOk)
        << m_err.str();
    EXPECT_EQ(m_out.str(), Dest() + "/my gallery.html\n");
    // ###Frame comes first in the listing.
    std::string list = ReadText(Dest() + "/mypics/listpage.html");
    EXPECT_NE(list.find("title=\"sunny\"><img src=\"thn_beach%20day.jpg\">"), std::string::npos)
        << list;
    // In name order b.png comes before Beach Day.JPG, so the caption belongs on the second picture
    // page.
    EXPECT_NE(ReadText(Dest() + "/mypics/imagepage2.html").find("On the beach"), std::string::npos);
    EXPECT_NE(m_err.str().find("[100%] Publication complete\n"), std::string::npos);

    ASSERT_EQ(Run(Args({"--main-page", "My Gallery", "--prefix", "My Pics"})), kExitOk);
    // The number goes before the page's extension but at the end of the folder's name.
    EXPECT_EQ(m_out.str(), Dest() + "/my gallery[1].html\n") << "an earlier run is never replaced";
    EXPECT_TRUE(fs::is_directory(Dest() + "/mypics[1]"));
}

TEST_F(Publisher, ChoosesStylesByNameOrPath) {
    // "slide" finds the folder ###Slide, so neither case nor the leading marks matter. Cleaning
    // removes the whole prefix "***".
    ASSERT_EQ(Run(Args({"--style", "slide", "--prefix", "***"})), kExitOk) << m_err.str();
    EXPECT_TRUE(Exists(Dest() + "/sources/smallpage1.htm")) << "an emptied prefix is sources";

    // The runs share one destination, so this second publication is numbered [1] and the third
    // [2].
    ASSERT_EQ(Run(Args({"--style", m_program.Path("###Index")})), kExitOk) << m_err.str();
    EXPECT_TRUE(Exists(Dest() + "/sources[1]/indexpage1.htm"));
    // The style's own background is used unless told otherwise.
    EXPECT_NE(ReadText(Dest() + "/default[1].htm").find("background=\"sources[1]/background.gif\""),
              std::string::npos);

    ASSERT_EQ(Run(Args({"--style", "Index", "--no-background-image"})), kExitOk);
    EXPECT_EQ(ReadText(Dest() + "/default[2].htm").find("background="), std::string::npos);
}

TEST_F(Publisher, ListsStylesAndHelp) {
    EXPECT_EQ(Run({"--list-styles"}), kExitOk);
    EXPECT_EQ(m_out.str(), "Frame\t" + m_program.Path("###Frame") + "\nIndex\t" +
                               m_program.Path("###Index") + "\nSlide\t" +
                               m_program.Path("###Slide") + "\n");
    EXPECT_EQ(Run({"--help"}), kExitOk);
    EXPECT_TRUE(m_out.str().starts_with("Usage: galvista-publish"));
}

TEST_F(Publisher, OrdersPicturesByNameOrByDateTaken) {
    // Taken in 2024, in 2020 (10:00 at +02:00 is before 09:00 UTC that day), and a picture
    // without EXIF from a file of 2019.
    const std::string source = m_temp.Path("dated");
    fs::create_directories(source);
    MakeJpegWithExif(source + "/a.jpg", {"", "", "2024:05:01 12:00:00"});
    MakeJpegWithExif(source + "/b.jpg", {"", "", "2020:05:01 09:00:00", false, "+00:00"});
    MakeJpegWithExif(source + "/c.jpg", {"", "", "2020:05:01 10:00:00", false, "+02:00"});
    MakePicture(source + "/d.png", 8, 8, RGB(1, 2, 3));
    // Without EXIF the file's own time decides, and a file just made would carry the time of the
    // test.
    SetModificationTime(source + "/d.png", 1546300800); // 2019-01-01
    // Sorts the pictures by where their thumbnails stand on the list page and returns their
    // letters in that order. One not found has npos, the largest position, so it sorts last and
    // shows as '?': a page without c gives "abd?".
    const auto listed = [&](const std::string& prefix) {
        const std::string list = ReadText(Dest() + "/" + prefix + "/listpage.htm");
        std::vector<std::pair<std::size_t, char>> found;
        for (char name : {'a', 'b', 'c', 'd'})
            found.emplace_back(list.find("src=\"thn_" + std::string(1, name) + ".jpg\""), name);
        std::sort(found.begin(), found.end());
        std::string order;
        for (const auto& [at, name] : found)
            order += at == std::string::npos ? '?' : name;
        return order;
    };
    // By date, d is from 2019, c was taken at 08:00 UTC and b at 09:00 UTC on the same day of
    // 2020, and a in 2024. That is the name order reversed, so the two orders cannot be mistaken
    // for each other.
    const struct {
        std::vector<std::string> m_args;
        const char* m_pszPrefix;
        const char* m_pszOrder;
    } cases[] = {
        {{}, "byname", "abcd"},
        {{"--order", "name"}, "name", "abcd"},
        {{"--order=date"}, "date", "dcba"},
    };
    for (const auto& c : cases) {
        // Each row has its own prefix and so its own pages folder, which keeps names unnumbered in
        // the shared destination.
        std::vector<std::string> args = {
            "--source",    source,    "--dest", Dest(),      "--prefix",
            c.m_pszPrefix, "--style", "Frame",  "--threads", "1"};
        args.insert(args.end(), c.m_args.begin(), c.m_args.end());
        ASSERT_EQ(Run(args), kExitOk) << m_err.str();
        EXPECT_EQ(listed(c.m_pszPrefix), c.m_pszOrder) << c.m_pszPrefix;
    }

    CPublishOptions options;
    std::string error;
    EXPECT_FALSE(ParsePublishOptions(Args({"--order", "taken"}), options, error));
    EXPECT_EQ(error, "bad value for --order: \"taken\" (name or date)");
}

TEST_F(Publisher, PagesFolderThatCannotBeCreatedIsAFailure) {
    // No one, not even the superuser, can create a folder there.
    CPublishOptions options;
    std::string error;
    // /proc/self exists as a folder, so the destination itself is accepted and the error comes
    // only when the pages folder is made: kExitFailure, not kExitBadInput.
    ASSERT_TRUE(ParsePublishOptions({"--source", m_temp.Path("src"), "--dest", "/proc/self"},
                                    options, error));
    EXPECT_EQ(RunPublisher(options, m_program.Path(), m_out, m_err, 0, m_noStop), kExitFailure);
    EXPECT_NE(m_err.str().find("cannot create the pages folder"), std::string::npos);
    EXPECT_TRUE(m_out.str().empty());
}

TEST_F(Publisher, AStoppedRunRemovesWhatItWroteAndSaysSo) {
    ASSERT_EQ(Run(Args({})), kExitOk) << m_err.str();
    const auto earlier = TreeSnapshot(Dest());
    CPublishOptions options;
    std::string error;
    ASSERT_TRUE(ParsePublishOptions(Args({}), options, error));
    CStopRequest stop;
    // Requested before the run begins, so the result does not depend on timing.
    stop.Request();
    // The first run printed its main page here, which would spoil the check for empty output. The
    // error stream may keep its text, as it is only searched.
    m_out.str("");
    EXPECT_EQ(RunPublisher(options, m_program.Path(), m_out, m_err, 0, stop), kExitStopped);
    EXPECT_NE(m_err.str().find("galvista-publish: stopped"), std::string::npos) << m_err.str();
    EXPECT_TRUE(m_out.str().empty()) << "no main page to name";
    EXPECT_EQ(TreeSnapshot(Dest()), earlier);

    // Destination folders made for the stopped run go again.
    ASSERT_TRUE(ParsePublishOptions(
        {"--source", m_temp.Path("src"), "--dest", m_temp.Path("new/deeper")}, options, error));
    // The same request is still set. Two folder levels would have to be made here, and the outer
    // one must be gone as well.
    EXPECT_EQ(RunPublisher(options, m_program.Path(), m_out, m_err, 0, stop), kExitStopped);
    EXPECT_FALSE(Exists(m_temp.Path("new")));
}
