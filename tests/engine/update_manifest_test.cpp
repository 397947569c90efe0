// SPDX-License-Identifier: GPL-3.0-or-later
// The numbered names an update looks for, and the manifest an updatable publication keeps:
// read back as written whatever its texts hold, and a damaged one read as nothing known.
#include "engine/latest_publication.h"
#include "engine/update_manifest.h"
#include "tests/engine/engine_fixture.h"

#include <filesystem>

namespace fs = std::filesystem;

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

TEST(FindLatestPublication, TakesTheHighestNumberedFolderAndItsMainPage) {
    CScratchFolder dest;
    EXPECT_FALSE(FindLatestPublication(dest.Path(), "sources", "default.htm"));
    dest.MakeFolder("sources");
    EXPECT_FALSE(FindLatestPublication(dest.Path(), "sources", "default.htm")) << "no main page";
    dest.Write("default.htm", "<html></html>\n");
    dest.MakeFolder("sources[2]");
    dest.MakeFolder("sources[10]");
    dest.Write("sources[11]", "a file, not a pages folder");
    dest.Write("default[1].htm", "<html></html>\n");
    dest.MakeFolder("default[5].htm"); // a folder is no main page
    auto latest = FindLatestPublication(dest.Path(), "sources", "default.htm");
    ASSERT_TRUE(latest);
    EXPECT_EQ(latest->m_strPagesFolder, dest.Path("sources[10]"));
    EXPECT_EQ(latest->m_strMainPagePath, dest.Path("default[1].htm"));

    // The main page the folder's manifest names wins while it exists.
    CUpdateManifest manifest;
    manifest.m_strMainPage = "default.htm";
    ASSERT_TRUE(WriteUpdateManifest(dest.Path("sources[10]/.galvista-manifest"), manifest));
    latest = FindLatestPublication(dest.Path(), "sources", "default.htm");
    ASSERT_TRUE(latest);
    EXPECT_EQ(latest->m_strMainPagePath, dest.Path("default.htm"));
    // Not when it belongs to other names, or leads elsewhere.
    for (const char* named : {"index.html", "../default.htm"}) {
        manifest.m_strMainPage = named;
        ASSERT_TRUE(WriteUpdateManifest(dest.Path("sources[10]/.galvista-manifest"), manifest));
        latest = FindLatestPublication(dest.Path(), "sources", "default.htm");
        ASSERT_TRUE(latest);
        EXPECT_EQ(latest->m_strMainPagePath, dest.Path("default[1].htm")) << named;
    }
}

TEST(UpdateManifest, ReadsBackWhatWasWrittenAndNothingFromADamagedFile) {
    CScratchFolder folder;
    const std::string path = folder.Path(".galvista-manifest");
    CUpdateManifest written;
    written.m_strMainPage = "default.htm";
    written.m_strStyleKey = "/styles/###Odd\tname|a.css:12:34";
    CManifestPicture picture;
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
    for (const auto& [source, record] : read.m_mapPictures) {
        ASSERT_TRUE(written.m_mapPictures.contains(source)) << source;
        EXPECT_EQ(record.m_stamp, picture.m_stamp);
        EXPECT_EQ(record.m_strPictureKey, picture.m_strPictureKey);
        EXPECT_EQ(record.m_strThumbnailKey, picture.m_strThumbnailKey);
        EXPECT_EQ(record.m_facts.m_strCamera, picture.m_facts.m_strCamera);
        EXPECT_EQ(record.m_facts.m_nThumbHeight, 75);
        EXPECT_EQ(record.m_facts.m_strWebpThumb, "thn_a.webp");
    }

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
        nothing.m_strMainPage = "left over";
        EXPECT_FALSE(ReadUpdateManifest(path, nothing)) << text;
        EXPECT_TRUE(nothing.m_strMainPage.empty());
        EXPECT_TRUE(nothing.m_mapPictures.empty());
        EXPECT_TRUE(nothing.m_setFiles.empty());
    }
    fs::remove(path);
    EXPECT_FALSE(ReadUpdateManifest(path, read));
}
