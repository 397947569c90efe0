// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/layout_tags.h"

#include "tests/engine/engine_fixture.h"

namespace {

// Runs the frame-set layout on short template texts and compares the files that come out. The
// second argument of Generate picks the page: 0 is the main page, 1 firstpage.htm, 2 listpage.htm,
// 3 the image pages and 4 toppage.htm. Each run takes the image list, tooltips, descriptions and
// settings as they stand at that moment, so a test sets them before the call and may change them
// between two calls.
class FrameSet : public CEngineTest {
  protected:
    std::string List(const std::string& text) {
        Generate(kLayoutFrameSet, 2, text);
        return Page("listpage.htm");
    }
};

} // namespace

TEST_F(FrameSet, FrameSetFirstAndTopPages) {
    AddImages(2);
    WriteText(m_temp.Path("art/bg.gif"), "GIF");
    m_settings.m_strBkgndImage = m_temp.Path("art/bg.gif");
    m_settings.m_bUseBkgndImage = TRUE;
    Generate(kLayoutFrameSet, 0,
             "<frame src=\"PREFIXFOLDER/toppage.htm\"><frame src=\"PREFIXFOLDER/listpage.htm\">"
             "<noframes><body BKGNDIMAGE></noframes>");
    // The frame set lies in the destination: its background is named through the pages
    // folder, where the image was copied.
    EXPECT_EQ(MainPage(), "<frame src=\"sources/toppage.htm\"><frame src=\"sources/listpage.htm\">"
                          "<noframes><body background=\"sources/bg.gif\"></noframes>");
    EXPECT_EQ(Page("bg.gif"), "GIF");

    // No title is set yet, so TITLEOFPAGE leaves nothing and firstpage.htm ends in a blank;
    // toppage.htm is made after the assignment and gets T.
    Generate(kLayoutFrameSet, 1, "<IMAGES> pictures TITLEOFPAGE");
    m_settings.m_strTitle = "T";
    Generate(kLayoutFrameSet, 4, "top TITLEOFPAGE");
    EXPECT_EQ(Page("firstpage.htm"), "2 pictures ");
    EXPECT_EQ(Page("toppage.htm"), "top T");
}

TEST_F(FrameSet, ListRepeatsItsRowPerImage) {
    AddImages(3);
    m_engine.m_mapTooltips["/pics/img1.jpg"] = "one";
    EXPECT_EQ(List("<ul><BEGINTABLE>[LINKTOIMAGEPAGE THUMBNAIL TOOLTIP]<ENDTABLE></ul> "
                   "LINKTOFIRSTPAGE <IMAGES>"),
              "<ul>[imagepage1.htm thn_img1.jpg one][imagepage2.htm thn_img2.jpg ]"
              "[imagepage3.htm thn_img3.jpg ]</ul> firstpage.htm 3");

    // With one image left the list page has a single row, and nothing remains of the three written
    // before.
    m_engine.m_arrImages.resize(1);
    EXPECT_EQ(List("<BEGINTABLE>[LINKTOIMAGEPAGE]<ENDTABLE>"), "[imagepage1.htm]");
}

TEST_F(FrameSet, ListRowWithTooltipButNoThumbnail) {
    AddImages(2);
    m_engine.m_mapTooltips["/pics/img2.jpg"] = "two";
    EXPECT_EQ(List("head <BEGINTABLE>(TOOLTIP LINKTOIMAGEPAGE)<ENDTABLE> tail"),
              "head ( imagepage1.htm)(two imagepage2.htm) tail");
}

TEST_F(FrameSet, ListWithoutRowMarkersFillsItsOwnCells) {
    AddImages(2);
    // Without markers nothing repeats: each link takes the next image, and the third, with only
    // two images, stays on the last one.
    EXPECT_EQ(List("LINKTOIMAGEPAGE LINKTOIMAGEPAGE LINKTOIMAGEPAGE"),
              "imagepage1.htm imagepage2.htm imagepage2.htm");
    // A lone or reversed marker is dropped and the cell is filled once, not once per image.
    EXPECT_EQ(List("[LINKTOIMAGEPAGE]<ENDTABLE>"), "[imagepage1.htm]");
    EXPECT_EQ(List("<ENDTABLE>[LINKTOIMAGEPAGE]<BEGINTABLE>"), "[imagepage1.htm]");
}

TEST_F(FrameSet, EmptyListShowsNoRow) {
    EXPECT_EQ(List("<ul><BEGINTABLE><li>THUMBNAIL LINKTOIMAGEPAGE<ENDTABLE></ul><IMAGES>"),
              "<ul></ul>0");
    Generate(kLayoutFrameSet, 3,
             "PICTURE|LINKTOBACKIMAGEPAGE|LINKTOFORWARDIMAGEPAGE|<IMAGE>/<IMAGES>|<DESCRIPTION>");
    // An empty list still gets image page 1, counted as 0/0, with both neighbours leading to
    // firstpage.htm.
    EXPECT_EQ(Page("imagepage1.htm"), "empty.gif|firstpage.htm|firstpage.htm|0/0|");
}

TEST_F(FrameSet, TooltipsHoldingPlaceholdersCannotLoopForEver) {
    AddImages(2);
    m_engine.m_mapTooltips["/pics/img2.jpg"] = "THUMBNAIL TOOLTIP";
    std::string list = List("<BEGINTABLE>[THUMBNAIL TOOLTIP]<ENDTABLE> extra THUMBNAIL TOOLTIP");
    // Each row takes fifteen characters up to here. The final lower-case t shows that the
    // THUMBNAIL inside the tooltip was itself replaced, so inserted text is searched again; the
    // size bound below proves that this ends.
    EXPECT_EQ(list.substr(0, 30), "[thn_img1.jpg ][thn_img2.jpg t");
    EXPECT_LT(list.size(), 200u);
}

TEST_F(FrameSet, ImagePagesChainFromAndToTheFirstPage) {
    AddImages(3);
    m_engine.m_mapDescriptions["/pics/img2.jpg"] = "d";
    const std::string text =
        "PICTURE|LINKTOBACKIMAGEPAGE|LINKTOFORWARDIMAGEPAGE|LINKTOFIRSTPAGE|<IMAGE>/<IMAGES>|"
        "<DESCRIPTION>";
    Generate(kLayoutFrameSet, 3, text);
    EXPECT_EQ(Page("imagepage1.htm"), "img1.jpg|firstpage.htm|imagepage2.htm|firstpage.htm|1/3|");
    EXPECT_EQ(Page("imagepage2.htm"), "img2.jpg|imagepage1.htm|imagepage3.htm|firstpage.htm|2/3|d");
    EXPECT_EQ(Page("imagepage3.htm"), "img3.jpg|imagepage2.htm|firstpage.htm|firstpage.htm|3/3|");

    m_engine.m_arrImages.resize(1);
    Generate(kLayoutFrameSet, 3, text);
    EXPECT_EQ(Page("imagepage1.htm"), "img1.jpg|firstpage.htm|firstpage.htm|firstpage.htm|1/1|");
}
