// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/layout_tags.h"

#include "tests/engine/engine_fixture.h"

namespace {

// Checks the layout that gives each image two pages, a small one with the thumbnail and a large
// one with the picture. Each page links to its neighbours in its own series and to the page of the
// same number in the other. kSmall and kLarge set the placeholders between bars, so that a page
// can be compared as one line, and Both makes the two series from the same image list. Template 0
// is the main page, which can also repeat a row per image.
const char kSmall[] = "THUMBNAIL|TOOLTIP|LINKTOBACKSMALLPAGE|LINKTOFORWARDSMALLPAGE|"
                      "LINKTOLARGEPAGE|LINKTOLARGEPAGE|LINKTOLARGEPAGE|LINKTOMAINPAGE|"
                      "<IMAGE>/<IMAGES>";
const char kLarge[] = "PICTURE|LINKTOBACKLARGEPAGE|LINKTOFORWARDLARGEPAGE|LINKTOSMALLPAGE|"
                      "LINKTOSMALLPAGE|LINKTOMAINPAGE|<IMAGE>/<IMAGES>|<DESCRIPTION>";

class SmallLarge : public CEngineTest {
  protected:
    void Both() {
        Generate(kLayoutMainSmallLarge, 1, kSmall);
        Generate(kLayoutMainSmallLarge, 2, kLarge);
    }
};

} // namespace

TEST_F(SmallLarge, MainPage) {
    AddImages(4);
    Generate(kLayoutMainSmallLarge, 0, "LINKTOFIRSTSMALLPAGE LINKTOFIRSTLARGEPAGE <IMAGES>");
    EXPECT_EQ(MainPage(), "sources/smallpage1.htm sources/largepage1.htm 4");
}

TEST_F(SmallLarge, FourImages) {
    AddImages(4);
    m_engine.m_mapTooltips["/pics/img3.jpg"] = "tip";
    Both();
    // Two LINKTOLARGEPAGE are filled; a third stays as text.
    EXPECT_EQ(Page("smallpage3.htm"), "thn_img3.jpg|tip|smallpage2.htm|smallpage4.htm|"
                                      "largepage3.htm|largepage3.htm|LINKTOLARGEPAGE|"
                                      "../default.htm|3/4");
    // The last page of a series leads forward to the main page, as the first leads back to it.
    EXPECT_EQ(Page("largepage4.htm"), "img4.jpg|largepage3.htm|../default.htm|smallpage4.htm|"
                                      "smallpage4.htm|../default.htm|4/4|");
    EXPECT_EQ(Page("largepage1.htm").substr(0, 24), "img1.jpg|../default.htm|");
    EXPECT_FALSE(Exists(m_temp.Path("sources/smallpage5.htm")));
}

TEST_F(SmallLarge, OneImageLeadsBothWaysToTheMainPage) {
    AddImages(1);
    Both();
    // The empty field between the two bars is the tooltip, which this image does not have.
    EXPECT_EQ(Page("smallpage1.htm").substr(0, 44), "thn_img1.jpg||../default.htm|../default.htm|");
    EXPECT_EQ(Page("largepage1.htm").substr(0, 39), "img1.jpg|../default.htm|../default.htm|");
}

TEST_F(SmallLarge, EmptyListStillHasAFirstPageInEachSeries) {
    Both();
    // Links to the other series still name page 1, which exists there too, while the image counts
    // as 0 of 0.
    EXPECT_EQ(Page("smallpage1.htm"), "empty.gif||../default.htm|../default.htm|largepage1.htm|"
                                      "largepage1.htm|LINKTOLARGEPAGE|../default.htm|0/0");
    EXPECT_EQ(Page("largepage1.htm"), "empty.gif|../default.htm|../default.htm|smallpage1.htm|"
                                      "smallpage1.htm|../default.htm|0/0|");
}

TEST_F(SmallLarge, MainPageOverviewRepeatsItsRowPerImage) {
    struct CCase {
        const char* m_pszWhat;
        int m_nImages;
        std::string m_strTemplate;
        std::string m_strExpected;
    };
    // The main page lies above the pages folder. The two links bring the folder with them, but
    // THUMBNAIL is a bare file name and needs PREFIXFOLDER before it. THUMBWIDTH leaves nothing
    // here, hence the blank before the closing bracket.
    const std::string row = "[PREFIXFOLDER/THUMBNAIL TOOLTIP LINKTOLARGEPAGE LINKTOSMALLPAGE "
                            "<IMAGE> THUMBWIDTH]";
    // THUMBNAIL is filled only inside a row, so the last two cases keep the word.
    const CCase cases[] = {
        {"one row per image, in list order", 3, "<IMAGES>:<BEGINOVERVIEW>" + row + "<ENDOVERVIEW>.",
         "3:[sources/thn_img1.jpg  sources/largepage1.htm sources/smallpage1.htm 1 ]"
         "[sources/thn_img2.jpg tip, with TITLEOFPAGE sources/largepage2.htm "
         "sources/smallpage2.htm 2 ]"
         "[sources/thn_img3.jpg  sources/largepage3.htm sources/smallpage3.htm 3 ]."},
        {"no image, no row", 0, "<BEGINOVERVIEW>" + row + "<ENDOVERVIEW>|TITLEOFPAGE", "|T"},
        {"without its end the marker goes and nothing repeats", 2,
         "<BEGINOVERVIEW>THUMBNAIL|TITLEOFPAGE", "THUMBNAIL|T"},
        {"an end before the beginning is no row", 2, "<ENDOVERVIEW><BEGINOVERVIEW>THUMBNAIL",
         "<ENDOVERVIEW>THUMBNAIL"},
    };
    for (const CCase& c : cases) {
        // Emptied first, so that each case has just its own number of images.
        m_engine.m_arrImages.clear();
        AddImages(c.m_nImages);
        // A tooltip that reads like a placeholder of the page stays the tooltip's text.
        m_engine.m_mapTooltips["/pics/img2.jpg"] = "tip, with TITLEOFPAGE";
        // Were the tooltip searched again, the second row would read "tip, with T".
        m_settings.m_strTitle = "T";
        Generate(kLayoutMainSmallLarge, 0, c.m_strTemplate);
        EXPECT_EQ(MainPage(), c.m_strExpected) << c.m_pszWhat;
    }
}
