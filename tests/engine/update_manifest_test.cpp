// SPDX-License-Identifier: GPL-3.0-or-later
// The numbered names an update looks for, and the manifest an updatable publication keeps:
// read back as written whatever its texts hold, and a damaged one read as nothing known.
#include "engine/latest_publication.h"
#include "engine/update_manifest.h"
#include "tests/engine/engine_fixture.h"

#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

// The plain name counts as 0, a bracketed number from 1 up as itself, and anything else as -1. The
// number belongs before the extension, so default[3].htm gives 3 while default.htm[1] gives -1.
// Refusing [0] and [01] keeps one spelling per number, and a number too large for an int is
// refused instead of being cut down to a wrong one.
TEST(NumberInSeries, TellsThePlainNameItsNumberedFormsAndOthers) {
    const struct {
        const char* m_szName;
        const char* m_szPlain;
        int m_nNumber;
    } cases[] = {
        {"sources", "sources", 0},
        {"sources[1]", "sources", 1},
        {"sources[12]", "sources", 12},
        {"default.htm", "default.htm", 0},
        {"default[3].htm", "default.htm", 3},
        {"my[2].pics", "my.pics", 2},
        {".hidden[4]", ".hidden", 4}, // a leading dot is no extension
        {"default.htm[1]", "default.htm", -1},
        {"sources[0]", "sources", -1},
        {"sources[01]", "sources", -1},
        {"sources[]", "sources", -1},
        {"sources[x]", "sources", -1},
        {"sources[1]x", "sources", -1},
        {"sources[99999999999]", "sources", -1},
        {"other", "sources", -1},
        {"sources1", "sources", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NumberInSeries(c.m_szName, c.m_szPlain), c.m_nNumber) << c.m_szName;
}

// A main page of the given pages folder, as the layouts link into it.
std::string PageLinkingInto(const std::string& folder) {
    // The folder name follows the opening quote directly, which is where a link into it has to
    // start, and it goes in unescaped.
    return "<html><body><a href=\"" + folder + "/index.htm\">Index</a></body></html>\n";
}

// Folders are ranked by number and not by text, so sources[10] comes after sources[2]. The main
// page is then chosen by where it links, which is why its own number need not match the folder's.
TEST(FindLatestPublication, TakesTheHighestNumberedFolderAndItsMainPage) {
    CScratchFolder dest;
    EXPECT_FALSE(FindLatestPublication(dest.Path(), "sources", "default.htm"));
    dest.MakeFolder("sources");
    EXPECT_FALSE(FindLatestPublication(dest.Path(), "sources", "default.htm")) << "no main page";
    dest.Write("default.htm", PageLinkingInto("sources"));
    dest.MakeFolder("sources[2]");
    dest.MakeFolder("sources[10]");
    // It has the highest number of the series, so a search going by names alone would pick it over
    // sources[10].
    dest.Write("sources[11]", "a file, not a pages folder");
    // Number 1 pairs with folder 10 here. The plain default.htm links into sources and so cannot
    // be the main page of sources[10].
    dest.Write("default[1].htm", PageLinkingInto("sources[10]"));
    dest.MakeFolder("default[5].htm"); // a folder is no main page
    auto latest = FindLatestPublication(dest.Path(), "sources", "default.htm");
    ASSERT_TRUE(latest);
    EXPECT_EQ(latest->m_strPagesFolder, dest.Path("sources[10]"));
    EXPECT_EQ(latest->m_strMainPagePath, dest.Path("default[1].htm"));

    // The main page the folder's manifest names wins while it links into the folder.
    dest.Write("default[3].htm", PageLinkingInto("sources[10]"));
    CUpdateManifest manifest;
    manifest.m_strMainPage = "default[1].htm";
    // The manifest lies inside the pages folder it describes. Both default[1].htm and
    // default[3].htm link into that folder now, so the lower number can win only through this
    // record.
    ASSERT_TRUE(WriteUpdateManifest(dest.Path("sources[10]/.galvista-manifest"), manifest));
    latest = FindLatestPublication(dest.Path(), "sources", "default.htm");
    ASSERT_TRUE(latest);
    EXPECT_EQ(latest->m_strMainPagePath, dest.Path("default[1].htm"));
    // Not when it belongs to other names, leads elsewhere, or is another publication's page.
    for (const char* named : {"index.html", "../default.htm", "default.htm"}) {
        manifest.m_strMainPage = named;
        ASSERT_TRUE(WriteUpdateManifest(dest.Path("sources[10]/.galvista-manifest"), manifest));
        latest = FindLatestPublication(dest.Path(), "sources", "default.htm");
        ASSERT_TRUE(latest);
        // index.html is outside the default.htm series, ../default.htm leaves the destination, and
        // default.htm links into sources. In each case the record is passed over and the highest
        // numbered page that links into sources[10] is taken.
        EXPECT_EQ(latest->m_strMainPagePath, dest.Path("default[3].htm")) << named;
    }
}

// Both sources and sources[1] exist in each case, so sources[1] is the latest folder and the
// question is which main page goes with it. A folder with a manifest is a publication even when no
// page fits, and then the main page path comes back empty. Without a manifest a linking page is
// needed, or nothing is found.
TEST(FindLatestPublication, PairsAMainPageOnlyWithThePagesFolderItLinksInto) {
    struct CCase {
        const char* m_szName;
        std::map<std::string, std::string> m_mapMainPages; // name -> text
        const char* m_szRecorded;                          // the manifest's main page; null: none
        std::optional<std::string> m_expected;             // main page; "" for a new name
    };
    // This page links into "sources/", which must not be taken for a link into "sources[1]/"
    // although the names begin alike.
    const std::string first = PageLinkingInto("sources");
    const std::string latest = PageLinkingInto("sources[1]");
    const std::vector<CCase> cases = {
        {"the record names the first publication's page",
         {{"default.htm", first}, {"default[1].htm", latest}},
         "default.htm",
         "default[1].htm"},
        {"the record names the first publication's page, the latest page was removed",
         {{"default.htm", first}},
         "default.htm",
         ""},
        {"the latest main page was removed", {{"default.htm", first}}, "default[1].htm", ""},
        {"no record, no main page links into the folder: no publication",
         {{"default.htm", first}},
         nullptr,
         std::nullopt},
        {"no record, a main page links into the folder",
         {{"default.htm", first}, {"default[4].htm", latest}},
         nullptr,
         "default[4].htm"},
        {"names that only look like a link",
         {{"default.htm", first},
          {"default[2].htm", "sources[1]/ oldsources[1]/ "
                             "\"x/sources[1]/\" "
                             "\"sources[1]x/\"\n"}},
         "default[2].htm",
         ""},
        {"a killed run's stand-in names its folder",
         {{"default.htm", first},
          {"default[1].htm", "<meta name=\"galvista-pages\" content=\"sources[1]/\">\n"}},
         "default[1].htm",
         "default[1].htm"},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.m_szName);
        CScratchFolder dest;
        dest.MakeFolder("sources");
        dest.MakeFolder("sources[1]");
        for (const auto& [name, text] : c.m_mapMainPages)
            dest.Write(name, text);
        // No manifest at all is a different case from one naming an unusable page: the first can
        // end in no publication, the second still finds the folder.
        if (c.m_szRecorded) {
            CUpdateManifest manifest;
            manifest.m_strMainPage = c.m_szRecorded;
            ASSERT_TRUE(WriteUpdateManifest(dest.Path("sources[1]/.galvista-manifest"), manifest));
        }
        const auto found = FindLatestPublication(dest.Path(), "sources", "default.htm");
        // Stopping here on a mismatch keeps the checks below from reading an empty optional.
        ASSERT_EQ(found.has_value(), c.m_expected.has_value());
        if (!found)
            continue;
        EXPECT_EQ(found->m_strPagesFolder, dest.Path("sources[1]"));
        EXPECT_EQ(found->m_strMainPagePath, c.m_expected->empty() ? "" : dest.Path(*c.m_expected));
    }
}

// The folder behind the link has a readable manifest and a main page that links into it, so it
// would pass as a publication if the link were followed. The search refuses it, does not fall back
// to the older sources folder, and reports the link's path through the last argument.
TEST(FindLatestPublication, ALatestFolderThatIsALinkIsNoPublication) {
    CScratchFolder dest, outside;
    dest.MakeFolder("sources");
    dest.Write("default.htm", PageLinkingInto("sources"));
    fs::create_directory_symlink(outside.Path(), dest.Path("sources[1]"));
    dest.Write("default[1].htm", PageLinkingInto("sources[1]"));
    CUpdateManifest manifest;
    manifest.m_strMainPage = "default[1].htm";
    // Written to the link's target, so that the manifest can be reached through sources[1] as
    // well.
    ASSERT_TRUE(WriteUpdateManifest(outside.Path(".galvista-manifest"), manifest));
    std::string linked;
    EXPECT_FALSE(FindLatestPublication(dest.Path(), "sources", "default.htm", &linked));
    EXPECT_EQ(linked, dest.Path("sources[1]"));
}

// A link starts after a quote, after the equals sign of an unquoted attribute, or after the
// bracket of url(, and the folder name must follow at once and end in a slash. The name is looked
// for in its percent-encoded form: "my pics #1" matches as my%20pics%20%231 and not as plain text.
TEST(LinksIntoFolder, FindsTheFolderAtTheStartOfALinkOnly) {
    // Links beyond the reader's first chunk, and across the first two.
    std::string beyond(70000, 'x');
    beyond += "<frame src=\"sources/index.htm\">";
    // The filler takes 65535 bytes, so the quote added next is byte 65536 and the folder name
    // starts right after it. A reader that forgets the end of one chunk when it loads the next
    // would miss this link.
    std::string across(65535, 'x');
    across += "\"sources/";
    struct CCase {
        const char* m_szFolder;
        std::string m_strText;
        bool m_bLinks;
    };
    const std::vector<CCase> cases = {
        {"sources", "<a href=\"sources/index.htm\">", true},
        {"sources", "<a href='sources/'>", true},
        {"sources", "<img src=sources/thn_a.jpg>", true},
        {"sources", "body { background: url(sources/bg.gif) }", true},
        {"sources", beyond, true},
        {"sources", across, true},
        {"my pics #1", "<a href=\"my%20pics%20%231/a.htm\">", true},
        {"my pics #1", "<a href=\"my pics #1/a.htm\">", false},
        {"sources", "<a href=\"oldsources/index.htm\">", false},
        {"sources", "<a href=\"sources[1]/index.htm\">", false},
        {"sources", "<a href=\"trip/sources/index.htm\">", false},
        {"sources", "sources/ as text", false},
        {"sources", "", false},
    };
    CScratchFolder folder;
    for (const auto& c : cases) {
        // Two of the texts are longer than 65000 characters, so the trace shows the last 60, where
        // their link is.
        SCOPED_TRACE(c.m_strText.substr(c.m_strText.size() > 60 ? c.m_strText.size() - 60 : 0));
        folder.Write("page.htm", c.m_strText);
        EXPECT_EQ(LinksIntoFolder(folder.Path("page.htm"), c.m_szFolder), c.m_bLinks);
    }
    // A page that cannot be opened counts as one without the link.
    EXPECT_FALSE(LinksIntoFolder(folder.Path("missing.htm"), "sources"));
}

// Tabs part the fields and line breaks the records, so texts holding tabs, line breaks or
// backslashes come back whole only if they are escaped on writing and unescaped on reading. The
// second half damages the file in one way at a time and expects the reader to refuse it and hand
// back an empty manifest.
TEST(UpdateManifest, ReadsBackWhatWasWrittenAndNothingFromADamagedFile) {
    CScratchFolder folder;
    const std::string path = folder.Path(".galvista-manifest");
    CUpdateManifest written;
    written.m_strMainPage = "default.htm";
    written.m_strStyleKey = "/styles/###Odd\tname|a.css:12:34";
    CManifestPicture picture;
    // Both numbers need more than 32 bits, so narrowing either one on the way would fail the
    // comparison of the stamps below.
    picture.m_stamp = {123456789012ull, 1700000000123456789ll};
    picture.m_strPictureKey = "full=1;max=0x0";
    picture.m_strThumbnailKey = "thumb=100x100";
    picture.m_facts = {true,
                       640,
                       480,
                       100,
                       75,
                       "thn_a_2x.jpg",
                       "",
                       0,
                       0,
                       "2001-01-01 10:00",
                       "Line\nbreak\\and\rreturn",
                       "thn_a_screen.webp",
                       "thn_a.webp",
                       ""};
    // The map's key is written to the file too, so it needs the same escaping as the values.
    written.m_mapPictures["/photos/tab\there.jpg"] = picture;
    written.m_mapPictures["/photos/back\\slash\nnewline.jpg"] = picture;
    written.m_setFiles = {"a.jpg", "thn_a.jpg", "name with\ttab.jpg"};
    ASSERT_TRUE(WriteUpdateManifest(path, written));

    CUpdateManifest read;
    ASSERT_TRUE(ReadUpdateManifest(path, read));
    EXPECT_EQ(read.m_strMainPage, written.m_strMainPage);
    EXPECT_EQ(read.m_strStyleKey, written.m_strStyleKey);
    EXPECT_EQ(read.m_setFiles, written.m_setFiles);
    ASSERT_EQ(read.m_mapPictures.size(), 2u);
    // Both entries were given the same picture, so one set of expected values serves for the two.
    // With the size already checked, finding each source among the written ones shows that no key
    // was changed.
    for (const auto& [source, record] : read.m_mapPictures) {
        ASSERT_TRUE(written.m_mapPictures.contains(source)) << source;
        EXPECT_EQ(record.m_stamp, picture.m_stamp);
        EXPECT_EQ(record.m_strPictureKey, picture.m_strPictureKey);
        EXPECT_EQ(record.m_strThumbnailKey, picture.m_strThumbnailKey);
        EXPECT_EQ(record.m_facts.m_strCamera, picture.m_facts.m_strCamera);
        EXPECT_EQ(record.m_facts.m_nThumbHeight, 75);
        EXPECT_EQ(record.m_facts.m_strWebpThumb, "thn_a.webp");
    }

    // The damaged texts are mostly built from this good one, so that a refusal comes from the
    // single change made to it. Losing just the last byte must be enough, since a file cut short
    // could otherwise pass for a complete one.
    const std::string whole = ReadText(path);
    const std::string damaged[] = {
        "",
        "not a manifest\n",
        whole.substr(0, whole.size() - 1),          // cut within its last line
        whole.substr(0, whole.find("picture") + 20) // cut within a record
            + "\n",
        whole + "unknown\tkind\n",
        whole + "picture\t/x.jpg\t12\n", // too few fields
        whole + "file\ta.jpg\textra\n",  // too many
        whole + "main\tbad\\escape\n",   // an escape that means nothing
        "galvista-manifest 1\npicture\t/x.jpg\tnot a number" + std::string(40, '\t') + "\n",
    };
    for (const std::string& text : damaged) {
        WriteText(path, text);
        CUpdateManifest nothing;
        // Filled in beforehand to show that a failed read clears what the caller passed in and
        // does not leave old values standing.
        nothing.m_strMainPage = "left over";
        EXPECT_FALSE(ReadUpdateManifest(path, nothing)) << text;
        EXPECT_TRUE(nothing.m_strMainPage.empty());
        EXPECT_TRUE(nothing.m_mapPictures.empty());
        EXPECT_TRUE(nothing.m_setFiles.empty());
    }
    fs::remove(path);
    // A missing manifest gives false just as a damaged one does, so callers have one case to
    // handle.
    EXPECT_FALSE(ReadUpdateManifest(path, read));
}

// The filter's first test is asked about picture sources, the second about names in the
// publication. The album /src/gone passes the first test and is dropped because the second is
// given its name, "gone". The file gone.jpg goes the same way, while /src/gone.jpg is dropped by
// the first.
TEST(UpdateManifest, KeepsOnlyTheRecordsTheReaderCanUse) {
    CScratchFolder folder;
    const std::string path = folder.Path(".galvista-manifest");
    CUpdateManifest written;
    written.m_strMainPage = "default.htm";
    for (const char* source : {"/src/a.jpg", "/src/b.jpg", "/src/gone.jpg"})
        written.m_mapPictures[source].m_strPictureKey = "full=1";
    written.m_setFiles = {"a.jpg", "b.jpg", "gone.jpg"};
    written.m_mapAlbums = {{"/src/trip", "trip"}, {"/src/gone", "gone"}};
    ASSERT_TRUE(WriteUpdateManifest(path, written));

    CUpdateManifest read;
    const CManifestFilter filter{
        [](const std::string& source) { return source != "/src/gone.jpg"; },
        [](const std::string& name) { return !name.starts_with("gone"); }};
    ASSERT_TRUE(ReadUpdateManifest(path, read, filter));
    EXPECT_EQ(read.m_strMainPage, "default.htm");
    EXPECT_EQ(read.m_mapPictures.size(), 2u);
    EXPECT_FALSE(read.m_mapPictures.contains("/src/gone.jpg"));
    EXPECT_EQ(read.m_setFiles, (std::set<std::string>{"a.jpg", "b.jpg"}));
    EXPECT_EQ(read.m_mapAlbums, (std::map<std::string, std::string>{{"/src/trip", "trip"}}));

    // A record left out is still checked: a damaged one is never half read.
    WriteText(path, ReadText(path) + "file\tbad\\escape\n");
    EXPECT_FALSE(ReadUpdateManifest(path, read, filter));
    // The good records ahead of the damaged one are given up as well, so the caller never works
    // with part of a manifest.
    EXPECT_TRUE(read.m_setFiles.empty());
}

// Writer and reader keep to the same line limit. Without that, an update could store a manifest
// that the next one would refuse, and the earlier good one would be lost.
TEST(UpdateManifest, WritesNothingTheReaderWouldRefuse) {
    CScratchFolder folder;
    const std::string path = folder.Path(".galvista-manifest");
    CUpdateManifest earlier;
    earlier.m_strMainPage = "default.htm";
    earlier.m_setFiles = {"a.jpg"};
    ASSERT_TRUE(WriteUpdateManifest(path, earlier));
    const std::string earlierText = ReadText(path);

    // The longest line a reader takes is written and read back.
    CUpdateManifest longest = earlier;
    // The limit covers the record's kind and the tab after it, 6 bytes for "style", but not the
    // line break. The key gets the remaining bytes, and as the letter s needs no escaping, each
    // one takes a single byte in the file.
    longest.m_strStyleKey.assign(kMaxManifestLineBytes - std::string_view("style\t").size(), 's');
    ASSERT_TRUE(WriteUpdateManifest(path, longest));
    CUpdateManifest read;
    ASSERT_TRUE(ReadUpdateManifest(path, read));
    EXPECT_EQ(read.m_strStyleKey.size(), longest.m_strStyleKey.size());
    // Puts the short manifest back, so that the failing write below has a known text to leave
    // untouched.
    ASSERT_TRUE(WriteUpdateManifest(path, earlier));

    // One byte more: the write fails and leaves the earlier manifest, and no temporary.
    longest.m_strStyleKey += 's';
    EXPECT_FALSE(WriteUpdateManifest(path, longest));
    EXPECT_EQ(ReadText(path), earlierText);
    // The one entry is the manifest itself; a temporary file left behind would make it two.
    EXPECT_EQ(TreeSnapshot(folder.Path()).size(), 1u);

    // Nor is such a line read, or a file larger than any manifest.
    WriteText(path, "galvista-manifest 1\nstyle\t" + longest.m_strStyleKey + "\n");
    // The text was put there directly because the writer would not produce it. The reader has to
    // hold the limit by itself.
    EXPECT_FALSE(ReadUpdateManifest(path, read));
    WriteText(path, earlierText);
    // Here truncate lengthens the file: it grows to one byte over the limit, filled up with zero
    // bytes, without the test having to build such a text in memory.
    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(kMaxManifestBytes + 1)), 0);
    EXPECT_FALSE(ReadUpdateManifest(path, read));
}

// The main page can be read early because it stands in the second line, right after the heading.
// That lets a search check a folder's record without loading its pictures and files.
TEST(UpdateManifest, TellsItsMainPageWithoutReadingOn) {
    CScratchFolder folder;
    const std::string path = folder.Path(".galvista-manifest");
    CUpdateManifest written;
    written.m_strMainPage = "default[2].htm";
    written.m_setFiles = {"a.jpg"};
    ASSERT_TRUE(WriteUpdateManifest(path, written));
    std::string mainPage;
    ASSERT_TRUE(ReadManifestMainPage(path, mainPage));
    EXPECT_EQ(mainPage, "default[2].htm");
    // What follows is not read; what comes first must be a manifest's.
    WriteText(path, ReadText(path) + std::string(100, 'x'));
    // The unfinished line of x's would make ReadUpdateManifest refuse the file, so success here
    // shows that reading stops after the main page.
    EXPECT_TRUE(ReadManifestMainPage(path, mainPage));
    for (const std::string text : {"", "galvista-manifest 1\n", "other\nmain\tdefault.htm\n",
                                   "galvista-manifest 1\nfile\ta.jpg\nmain\tdefault.htm\n",
                                   "galvista-manifest 1\nmain\tbad\\escape\n"}) {
        WriteText(path, text);
        EXPECT_FALSE(ReadManifestMainPage(path, mainPage)) << text;
        // On the first round mainPage still holds default[2].htm from the reads above, so finding
        // it empty shows that a failure clears it.
        EXPECT_TRUE(mainPage.empty());
    }
}
