// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/common_placeholders.h"
#include "engine/program_info.h"

#include "tests/engine/engine_fixture.h"

namespace {

class CommonPlaceholders : public CEngineTest {
  protected:
    // Runs the replacement on its own page buffer and returns the result, so each call starts from
    // fresh text while settings and copied files carry over. With inDestFolder true a background
    // address gets the sources/ prefix, with false it is the bare file name.
    std::string Fill(const std::string& text, bool inDestFolder = false) {
        CPageBuffer page(text);
        ReplaceCommonTags(m_layout, page, inDestFolder);
        return page.Str();
    }
};

} // namespace

TEST_F(CommonPlaceholders, TextsColoursAndFirstOccurrences) {
    m_settings.m_strTitle = "T";
    m_settings.m_strName = "N";
    m_settings.m_strCommentary = "C";
    // RGB keeps red in the lowest byte, so this value is 0x0008FF as a number but must come out as
    // #ff0800. The 8 checks that each part is padded to two digits.
    m_settings.m_crBkgndColor = RGB(255, 8, 0);
    m_settings.m_crTextColor = RGB(0, 0, 255);
    // The second TITLEOFPAGE stays because only the first is replaced, and the lower-case one
    // because the search minds letter case.
    EXPECT_EQ(Fill("<COMMENTARY>|TITLEOFPAGE|<NAME>|BKGNDCOLOR|TEXTCOLOR|TITLEOFPAGE|titleofpage"),
              "C|T|N|bgcolor=\"#ff0800\"|text=\"#0000ff\"|TITLEOFPAGE|titleofpage");
    EXPECT_EQ(Fill("GALVISTAHTMLCONTENT"),
              "GalvistaHTML ver3.700 [" + std::string(g_strMakerHomePage) + "]");
    EXPECT_EQ(ProgramVersionText(), "3.700");
}

TEST_F(CommonPlaceholders, PrefixFolderEverywhereAndInsertedTextsSearchedLater) {
    m_settings.m_strFolderPrefix = "PREFIXFOLDER[1]"; // an inserted prefix is not searched again
    EXPECT_EQ(Fill("PREFIXFOLDER/a PREFIXFOLDER/b"), "PREFIXFOLDER[1]/a PREFIXFOLDER[1]/b");

    // A commentary holding the title's placeholder, standing before it, takes the title.
    m_settings.m_strCommentary = "about TITLEOFPAGE";
    m_settings.m_strTitle = "Holidays";
    // The commentary goes in first, so its TITLEOFPAGE is now the first on the page and uses up
    // the single replacement; the one in the title element stays.
    EXPECT_EQ(Fill("<COMMENTARY> <title>TITLEOFPAGE</title>"),
              "about Holidays <title>TITLEOFPAGE</title>");
}

TEST_F(CommonPlaceholders, BackgroundImage) {
    WriteText(m_temp.Path("art/back ground.gif"), "GIF");
    m_settings.m_strBkgndImage = m_temp.Path("art/back ground.gif");
    m_settings.m_bUseBkgndImage = TRUE;
    EXPECT_EQ(Fill("<body BKGNDIMAGE>", true), "<body background=\"sources/back%20ground.gif\">");
    EXPECT_EQ(Fill("<body BKGNDIMAGE>", false), "<body background=\"back%20ground.gif\">");
    EXPECT_EQ(Page("back ground.gif"), "GIF");

    // Copied again for a later page when something replaced the copy meanwhile.
    CPageBuffer page("over");
    m_writer.WritePage(m_temp.Path("sources/back ground.gif"), page);
    // Called only for its copying; the returned text does not matter here.
    Fill("BKGNDIMAGE");
    EXPECT_EQ(Page("back ground.gif"), "GIF");

    m_settings.m_bUseBkgndImage = FALSE;
    EXPECT_EQ(Fill("<body BKGNDIMAGE>"), "<body >");
    m_settings.m_bUseBkgndImage = TRUE;
    m_settings.m_strBkgndImage = m_temp.Path("art/missing.gif");
    EXPECT_EQ(Fill("<body BKGNDIMAGE>"), "<body >");
    m_settings.m_strBkgndImage = m_temp.Path("art");
    EXPECT_EQ(Fill("<body BKGNDIMAGE>"), "<body >") << "a folder is no background image";
}

TEST_F(CommonPlaceholders, BackgroundIsCopiedOnlyForPagesThatNameIt) {
    WriteText(m_temp.Path("art/bg.jpg"), "JPG");
    m_settings.m_strBkgndImage = m_temp.Path("art/bg.jpg");
    m_settings.m_bUseBkgndImage = TRUE;
    Fill("no placeholder here");
    EXPECT_FALSE(Exists(m_temp.Path("sources/bg.jpg")));
}
