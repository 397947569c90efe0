// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the built galvista-publish for every style beside it and for the fixture styles, on a
// source folder with a hostile file name, and follows every link of the written gallery.
#include "rastella/rastella.h"
#include "tests/cli/fixture_styles.h"
#include "tests/cli/link_checker.h"
#include "tests/engine/engine_fixture.h"
#include "tests/support/child_program.h"
#include "tests/support/test_data.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Runs the publishing program as a child process and checks exit status, messages, links and
// picture sizes of the galleries it writes. The fixture prepares a small source with awkward names
// and an empty one, and its Publish runs the program and hands back a link report for further
// checks. Tests that expect missing links or use other photos call RunPublish directly and inspect
// the output themselves. The link checker has a test of its own, since many of the other results
// rest on it.
const std::string kProgram = GALVISTA_PUBLISH_EXE;

// Runs the program without a shell, so names with blanks and "#" arrive whole.
CProgramResult RunPublish(std::vector<std::string> args) {
    args.insert(args.begin(), kProgram);
    return RunChildProgram(args);
}

// The style folders the program would offer, followed by the fixture styles.
std::vector<std::string> StylesToCheck(const std::string& fixtureFolder) {
    std::vector<std::string> styles;
    for (const auto& entry : fs::directory_iterator(fs::path(kProgram).parent_path()))
        if (entry.is_directory() &&
            entry.path().filename().string().find("###") != std::string::npos)
            styles.push_back(entry.path().string());
    // Directory iteration has no fixed order. Sorting keeps the numbered output folders matched to
    // the same styles from run to run, and the fixture styles are added afterwards so that they
    // come last.
    std::sort(styles.begin(), styles.end());
    for (const char* name : {"###Frame", "###Index", "###Slide"})
        styles.push_back(fixtureFolder + "/" + name);
    return styles;
}

// The capital letters, including the extension, are there to be lower-cased. The blanks, "#", "%"
// and "?" have to be encoded in links.
const char kHostile[] = "My Photo #1 100%? \xc3\xa9t\xc3\xa9.JPG";
// Names as they lie on disk: lower-cased, and with .jpg even where the source was img_10.png.
// notes.txt has no entry because it is no picture.
const std::set<std::string> kImageNames = {"thn_my photo #1 100%? \xc3\xa9t\xc3\xa9.jpg",
                                           "my photo #1 100%? \xc3\xa9t\xc3\xa9.jpg",
                                           "thn_img_2.jpg",
                                           "img_2.jpg",
                                           "thn_img_10.jpg",
                                           "img_10.jpg"};
// The same name as a link spells it: %20 is the blank, %23 "#", %25 "%", %3F "?", and %C3%A9 the
// two UTF-8 bytes of the accented letter.
const char kHostileThumbnail[] = "thn_my%20photo%20%231%20100%25%3F%20%C3%A9t%C3%A9.jpg";
const char kHostilePicture[] = "my%20photo%20%231%20100%25%3F%20%C3%A9t%C3%A9.jpg";

class EndToEnd : public ::testing::Test {
  protected:
    EndToEnd() {
        WriteFixtureStyles(m_temp.Path("fixtures"));
        fs::create_directories(m_temp.Path("src"));
        fs::create_directories(m_temp.Path("empty"));
        fs::copy_file(TestDataPath("bmpsuite/html/rgb24.jpg"), m_temp.Path("src/") + kHostile);
        fs::copy_file(TestDataPath("bmpsuite/html/rgb24.jpg"), m_temp.Path("src/IMG_2.jpg"));
        fs::copy_file(TestDataPath("pngsuite/basn2c08.png"), m_temp.Path("src/img_10.png"));
        WriteText(m_temp.Path("src/notes.txt"), "not a picture");
    }

    // Publishes and follows the links; the report for further checks.
    CLinkReport Publish(const std::string& style, const std::string& source,
                        const std::string& dest, std::vector<std::string> extra = {}) {
        // The link check below is tied to kImageNames, so this suits only the source folders
        // prepared by the constructor.
        std::vector<std::string> args = {"--source", source, "--dest", dest, "--style", style};
        args.insert(args.end(), extra.begin(), extra.end());
        CProgramResult run = RunPublish(args);
        EXPECT_EQ(run.nStatus, 0) << run.strErr;
        EXPECT_EQ(run.strErr.find("could not"), std::string::npos) << run.strErr;
        EXPECT_TRUE(run.strOut.ends_with("\n"));
        std::string mainPage = run.strOut.substr(0, run.strOut.size() - 1);
        EXPECT_TRUE(fs::is_regular_file(mainPage)) << run.strOut;
        // The names decide which links are gathered as image links, in the form the page spells
        // them. They do not excuse a missing file, as the checker's own test shows with thn_x.jpg.
        CLinkReport report = CheckLinks(dest, kImageNames);
        for (const std::string& broken : report.m_arrBroken)
            ADD_FAILURE() << "broken link " << broken;
        for (const std::string& page : report.m_arrPages)
            EXPECT_EQ(ReadText(page).find("LINKTO"), std::string::npos)
                << "unfilled link in " << page;
        return report;
    }

    CScratchFolder m_temp;
};

} // namespace

TEST(LinkChecker, FindsBrokenLinksAndSkipsExternalOnes) {
    CScratchFolder temp;
    WriteText(temp.Path("a b.htm"), "");
    // The first link resolves only if "%20" is decoded and "#top" dropped. Capitals and single
    // quotes must be read as well, an empty address counts as broken, and the https link and the
    // bare "#here" are passed over.
    WriteText(temp.Path("p.htm"),
              "<a href=\"a%20b.htm#top\"> <A HREF='missing.htm'> <img src=\"\"> "
              "<a href=\"https://example.org/x\"> <a href=\"#here\"> <img src=\"thn_x.jpg\">");
    WriteText(temp.Path("s.css"), "x { background: url( 'gone.png' ) }");
    CLinkReport report = CheckLinks(temp.Path(), {"thn_x.jpg"});
    // Sorting makes the comparison independent of the order in which files are visited. Within
    // p.htm the quote sign sorts before letters, so the empty link comes first.
    std::sort(report.m_arrBroken.begin(), report.m_arrBroken.end());
    EXPECT_EQ(report.m_arrBroken,
              (std::vector<std::string>{
                  temp.Path("p.htm") + ": \"\"", temp.Path("p.htm") + ": \"missing.htm\"",
                  temp.Path("p.htm") + ": \"thn_x.jpg\"", temp.Path("s.css") + ": \"gone.png\""}));
    EXPECT_EQ(report.m_setImageLinks, (std::set<std::string>{"thn_x.jpg"}));
}

// Each style is published three times: from the prepared source, from an empty one, and with
// another main page extension. Publish makes the checks for the last two, so their reports are not
// kept.
TEST_F(EndToEnd, EveryStylePublishesAGalleryWhoseLinksResolve) {
    int runs = 0;
    for (const std::string& style : StylesToCheck(m_temp.Path("fixtures"))) {
        SCOPED_TRACE(style);
        std::string dest = m_temp.Path("out" + std::to_string(++runs));
        CLinkReport report = Publish(style, m_temp.Path("src"), dest);
        // Thumbnails and pictures are named by the lower-cased source, percent-encoded.
        EXPECT_TRUE(report.m_setImageLinks.contains(kHostileThumbnail));
        EXPECT_TRUE(report.m_setImageLinks.contains(kHostilePicture));
        // The first special character in a link must be the percent sign of an escape. In
        // "thn_my%20photo..." both searches give 6; in "thn_img_2.jpg" both give npos.
        for (const std::string& link : report.m_setImageLinks)
            EXPECT_EQ(link.find_first_of(" #?%\"<>&"), link.find('%')) << link;

        Publish(style, m_temp.Path("empty"), m_temp.Path("empty-out" + std::to_string(runs)));
        // Frame sets name their frame pages themselves; those names follow the extension too.
        Publish(style, m_temp.Path("src"), m_temp.Path("html-out" + std::to_string(runs)),
                {"--main-page", "gallery.html"});
    }
}

TEST_F(EndToEnd, PagesCarryTheMainPagesExtension) {
    for (const char* style : {"###Index", "###Slide"}) {
        SCOPED_TRACE(style);
        std::string dest = m_temp.Path(std::string("html-") + style);
        Publish(m_temp.Path("fixtures/") + style, m_temp.Path("src"), dest,
                {"--main-page", "Gallery.HTML"});
        // The main page lies in the destination itself, and the pages checked here lie in its
        // sources folder. "Gallery.HTML" was asked for, and ".html" in small letters is expected
        // on them.
        for (const auto& entry : fs::directory_iterator(dest + "/sources")) {
            if (entry.path().filename().string().find("page") != std::string::npos) {
                EXPECT_EQ(entry.path().extension(), ".html") << entry.path();
            }
        }
    }
}

// Two runs are refused, one for a malformed colour and one for a source that does not exist. Both
// name the same destination, so the single check at the end covers both.
TEST_F(EndToEnd, BadInputExitsWithTwoAndWritesNothing) {
    CProgramResult run = RunPublish({"--source", m_temp.Path("src"), "--dest", m_temp.Path("never"),
                                     "--background-color", "#12"});
    EXPECT_EQ(run.nStatus, 2);
    EXPECT_EQ(run.strErr, "galvista-publish: bad value for --background-color: \"#12\"\n");
    run = RunPublish({"--source", m_temp.Path("nowhere"), "--dest", m_temp.Path("never")});
    EXPECT_EQ(run.nStatus, 2);
    EXPECT_FALSE(Exists(m_temp.Path("never")));
}

namespace {

struct CPhotoSize {
    int m_nWidth = 0;
    int m_nHeight = 0;
};

// A file that is missing or cannot be decoded gives 0 by 0, so the callers' size checks fail
// without a separate test. The image is released before returning.
CPhotoSize SizeOf(const std::string& path) {
    CPhotoSize size;
    if (HIMAGE image = InitImageFile(path.c_str())) {
        size = {GetWidth(image), GetHeight(image)};
        DeleteImage(image);
    }
    return size;
}

} // namespace

TEST_F(EndToEnd, RealPhotosMakeACompleteGalleryWithEveryShippedStyle) {
    // Camera photos (blanks in their names, one of 22 megapixels, two turned by their EXIF
    // orientation) and one damaged file, which is skipped.
    const std::string source = m_temp.Path("photos");
    fs::create_directories(source);
    // The photos are linked to save copying them. A relative link target would be resolved from
    // the link's own folder, so the samples folder has to be given as an absolute path.
    for (const auto& entry : fs::directory_iterator(GALVISTA_SAMPLES_DIR))
        if (entry.path().extension() == ".jpg")
            fs::create_symlink(entry.path(), source + "/" + entry.path().filename().string());
    for (const char* photo : {"jpeg-exif/orientation/Landscape_6.jpg",
                              "jpeg-exif/orientation/Portrait_8.jpg", "photos-large/Issue 266.jpg"})
        fs::create_symlink(TestDataPath(photo), source + "/" + fs::path(photo).filename().string());
    // The bytes begin like a JPEG, with a start-of-image marker and the opening of a quantisation
    // table, but nothing after them can be decoded.
    WriteText(source + "/Damaged.jpg", "\xFF\xD8\xFF\xDB garbage");
    // Upright, these stand taller than wide (one only through its orientation).
    const std::set<std::string> portrait = {"cathedral.jpg", "garden_path.jpg", "portrait_8.jpg"};
    int runs = 0;
    for (const std::string& style : StylesToCheck(m_temp.Path("fixtures"))) {
        // Only the styles beside the program are used here. The fixture styles come from the same
        // list and are skipped by their path.
        if (style.starts_with(m_temp.Path("fixtures")))
            continue;
        SCOPED_TRACE(style);
        const std::string dest = m_temp.Path("gallery" + std::to_string(++runs));
        // Publish would report the damaged picture's links as failures, so the program is run
        // directly.
        CProgramResult run = RunPublish({"--source", source, "--dest", dest, "--style", style,
                                         "--thumb", "100x100", "--max", "400x400"});
        ASSERT_EQ(run.nStatus, 0) << run.strErr;
        // Only the damaged picture's files are missing.
        for (const std::string& broken : CheckLinks(dest, {}).m_arrBroken)
            EXPECT_NE(broken.find("damaged"), std::string::npos) << "broken link " << broken;
        int pictures = 0;
        for (const auto& entry : fs::directory_iterator(dest + "/sources")) {
            const std::string name = entry.path().filename().string();
            if (entry.path().extension() != ".jpg")
                continue;
            const bool thumbnail = name.starts_with("thn_");
            // The sharper thumbnail for dense screens is twice the size of the plain one.
            const bool doubled = thumbnail && name.ends_with("_2x.jpg");
            // Output names are taken back to the photo's name for the orientation lookup:
            // "thn_cathedral_2x.jpg" loses "thn_" and then the seven characters of "_2x.jpg", and
            // becomes "cathedral.jpg".
            std::string photo = thumbnail ? name.substr(4) : name;
            if (doubled)
                photo = photo.substr(0, photo.size() - 7) + ".jpg";
            const CPhotoSize size = SizeOf(entry.path().string());
            SCOPED_TRACE(name);
            const int limit = doubled ? 200 : thumbnail ? 100 : 400;
            // The longer side must meet the limit exactly, so a 3:2 photo gives a thumbnail 100
            // wide and about 67 high. A sample added later has to reach these sizes too.
            EXPECT_EQ(std::max(size.m_nWidth, size.m_nHeight), limit);
            EXPECT_EQ(size.m_nHeight > size.m_nWidth, portrait.contains(photo)) << "upright";
            pictures += thumbnail ? 0 : 1;
        }
        // Thumbnails are not counted. The twelve include the three photos linked by name above, so
        // adding or removing a .jpg in the samples folder changes this number.
        EXPECT_EQ(pictures, 12);
        EXPECT_FALSE(fs::exists(dest + "/sources/damaged.jpg"));
    }
    // Guards against a loop that skipped everything, for example because no style was found beside
    // the program.
    EXPECT_GE(runs, 3);
}

// HEIC, AVIF, WebP and JPEG sources must each come out as a .jpg with the source's base name. No
// style is given, so the program's own default is used.
TEST_F(EndToEnd, PhonePicturesArePublishedAndAnUnusableProfileIsNamedOnce) {
    const std::string source = m_temp.Path("phone");
    fs::create_directories(source);
    for (const char* picture :
         {"modern/heif/odd-size_451x461_gimp-srgb-icc.heic", "modern/avif/alpha_irot90_abc.avif",
          "modern/webp/exif-orientation-6_photo.webp", "modern/icc/display-p3-v4_iphone_gainmap.jpg",
          "modern/icc/unusable-profile_64x48.jpg"})
        fs::copy_file(TestDataPath(picture), source + "/" + fs::path(picture).filename().string());
    const std::string dest = m_temp.Path("phone-gallery");
    const CProgramResult run = RunPublish({"--source", source, "--dest", dest, "--thumb",
                                           "100x100", "--max", "400x400", "--threads", "2"});
    ASSERT_EQ(run.nStatus, 0) << run.strErr;
    EXPECT_TRUE(CheckLinks(dest, {}).m_arrBroken.empty());
    for (const char* name : {"odd-size_451x461_gimp-srgb-icc", "alpha_irot90_abc",
                             "exif-orientation-6_photo", "display-p3-v4_iphone_gainmap",
                             "unusable-profile_64x48"}) {
        SCOPED_TRACE(name);
        // SizeOf gives 0 for a missing or unreadable file, so this one check shows that the
        // picture exists and can be decoded.
        EXPECT_GT(SizeOf(dest + "/sources/" + name + ".jpg").m_nWidth, 0);
        EXPECT_GT(SizeOf(dest + "/sources/thn_" + name + ".jpg").m_nWidth, 0);
    }
    EXPECT_NE(run.strErr.find("unusable-profile_64x48.jpg: its colour profile could not be used; "
                              "published with its colours as stored\n"),
              std::string::npos)
        << run.strErr;
    // The second search starts one character after the first hit, so npos means the phrase occurs
    // only once. The check before it makes sure there is a first hit.
    EXPECT_EQ(run.strErr.find("colour profile", run.strErr.find("colour profile") + 1),
              std::string::npos)
        << "only the unusable profile is reported: " << run.strErr;
}
