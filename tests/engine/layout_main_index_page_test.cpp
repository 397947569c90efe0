// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/layout_tags.h"

#include "tests/engine/engine_fixture.h"

namespace {

// Checks the layout in which numbered index pages lead to one page per image. Template 0 gives the
// main page, 1 the index pages and 2 the image pages. The cells of the index template decide how
// many images an index page takes, so 25 images in twelve cells make three pages. The image pages
// are made from their own template and learn that number only from its <IMAGESPERINDEX:n>, which
// has to agree with the cells for their links back to reach the right index page.
int Count(const std::string& text, const std::string& word) {
    int count = 0;
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        ++count;
    return count;
}

// Each cell holds one link, one thumbnail and one tooltip, so the argument is also the number of
// images per page. The labels B:, F:, M: and I: let a test look for one link of the last line
// without matching a cell.
std::string IndexTemplate(int cells) {
    std::string text;
    for (int k = 0; k < cells; ++k)
        text += "<a LINKTOPAGE><img src=\"THUMBNAIL\" title=\"TOOLTIP\"></a>\n";
    return text + "B:LINKTOBACKINDEX F:LINKTOFORWARDINDEX M:LINKTOMAINPAGE I:<INDEX>/<INDEXES>";
}

class MainIndexPage : public CEngineTest {
  protected:
    void Index(const std::string& text) { Generate(kLayoutMainIndexPage, 1, text); }
    void Pages(const std::string& text) { Generate(kLayoutMainIndexPage, 2, text); }
};

} // namespace

TEST_F(MainIndexPage, MainPage) {
    AddImages(25);
    Generate(kLayoutMainIndexPage, 0, "<a href=\"LINKTOFIRSTPAGE\"><PAGES>");
    // <PAGES> counts the image pages, 25 here, and not the three index pages.
    EXPECT_EQ(MainPage(), "<a href=\"sources/indexpage1.htm\">25");
}

TEST_F(MainIndexPage, IndexPagesOfTwelveCells) {
    AddImages(25);
    m_engine.m_mapTooltips["/pics/img2.jpg"] = "second";
    Index(IndexTemplate(12));
    std::string first = Page("indexpage1.htm"), second = Page("indexpage2.htm"),
                third = Page("indexpage3.htm");
    EXPECT_FALSE(Exists(m_temp.Path("sources/indexpage4.htm")));

    // LINKTOPAGE becomes the whole HREF attribute with a blank on either side, which explains the
    // two blanks after the a. A cell without an image can so lose its link altogether and stay a
    // plain <a >.
    EXPECT_NE(first.find("<a  HREF=\"imagepage1.htm\" ><img src=\"thn_img1.jpg\" title=\"\">"),
              std::string::npos);
    EXPECT_NE(first.find("<img src=\"thn_img2.jpg\" title=\"second\">"), std::string::npos);
    EXPECT_NE(first.find("thn_img12.jpg"), std::string::npos);
    EXPECT_NE(first.find("B:../default.htm F:indexpage2.htm M:../default.htm I:1/3"),
              std::string::npos);
    // Twelve images went to the first page, so the second starts with image 13.
    EXPECT_NE(second.find("<a  HREF=\"imagepage13.htm\" ><img src=\"thn_img13.jpg\""),
              std::string::npos);
    EXPECT_NE(second.find("B:indexpage1.htm F:indexpage3.htm"), std::string::npos);
    // The last page: image 25, then eleven empty cells without links or tooltips.
    EXPECT_EQ(Count(third, "thn_img25.jpg"), 1);
    EXPECT_EQ(Count(third, "<a ><img src=\"empty.gif\" title=\"\"></a>"), 11);
    EXPECT_NE(third.find("B:indexpage2.htm F:../default.htm M:../default.htm I:3/3"),
              std::string::npos);
}

TEST_F(MainIndexPage, IndexPagesExactlyFilled) {
    AddImages(24);
    Index(IndexTemplate(12));
    // 24 images fill two pages of twelve exactly. The second must know that it is the last and
    // lead to the main page, not to a third page without images.
    EXPECT_NE(Page("indexpage2.htm").find("F:../default.htm"), std::string::npos);
    EXPECT_FALSE(Exists(m_temp.Path("sources/indexpage3.htm")));
}

TEST_F(MainIndexPage, IndexPageOfAnEmptyList) {
    Index(IndexTemplate(3));
    std::string page = Page("indexpage1.htm");
    EXPECT_EQ(Count(page, "<a ><img src=\"empty.gif\" title=\"\"></a>"), 3);
    // The page number starts at 1 even though the number of index pages is 0.
    EXPECT_NE(page.find("B:../default.htm F:../default.htm M:../default.htm I:1/0"),
              std::string::npos);
    EXPECT_FALSE(Exists(m_temp.Path("sources/indexpage2.htm")));
}

TEST_F(MainIndexPage, IndexTemplateWithoutACompleteCellWritesOnePage) {
    // Cells need both THUMBNAIL and LINKTOPAGE to move on to the next image; without one
    // the page stands alone instead of repeating for ever.
    AddImages(5);
    Index("THUMBNAIL THUMBNAIL <INDEX>/<INDEXES> LINKTOFORWARDINDEX");
    // Nothing moves on to the next image, so both cells show image 1, and the total is 1 although
    // the list has five images.
    EXPECT_EQ(Page("indexpage1.htm"), "thn_img1.jpg thn_img1.jpg 1/1 ../default.htm");
    EXPECT_FALSE(Exists(m_temp.Path("sources/indexpage2.htm")));

    m_engine.m_arrImages.clear();
    Index("no cells <INDEXES>");
    EXPECT_EQ(Page("indexpage1.htm"), "no cells 0");
}

TEST_F(MainIndexPage, ImagePages) {
    AddImages(25);
    m_engine.m_mapDescriptions["/pics/img13.jpg"] = "first\r\nsecond\r\nthird";
    const std::string links =
        "LINKTOINDEXPAGE|PICTURE|LINKTOBACKPAGE|LINKTOFORWARDPAGE|LINKTOMAINPAGE|<PAGE>/<PAGES>|"
        "<DESCRIPTION>";
    Pages("<IMAGESPERINDEX:12>" + links);
    // Image 13 is the first on the second index page: (13 - 1) / 12 + 1 = 2. In the description
    // only the first line break turns into <BR>; the second stays as typed.
    EXPECT_EQ(Page("imagepage13.htm"), "indexpage2.htm|img13.jpg|imagepage12.htm|imagepage14.htm|"
                                       "../default.htm|13/25|first<BR>second\r\nthird");
    // The chain of image pages is open at both ends: the first page's back link and the last
    // page's forward link go to the main page.
    EXPECT_EQ(Page("imagepage1.htm").substr(0, 46),
              "indexpage1.htm|img1.jpg|../default.htm|imagepa");
    EXPECT_NE(Page("imagepage25.htm").find("|imagepage24.htm|../default.htm|"), std::string::npos);

    Pages(links); // without the placeholder every image page leads to the first index page
    EXPECT_EQ(Page("imagepage13.htm").substr(0, 15), "indexpage1.htm|");

    Pages("<IMAGESPERINDEX:12> PICTURE"); // the placeholder is only read for LINKTOINDEXPAGE
    EXPECT_EQ(Page("imagepage1.htm"), "<IMAGESPERINDEX:12> img1.jpg");
}

TEST_F(MainIndexPage, FileSizeTexts) {
    // Sizes are cut down, not rounded: 1048575 / 1024 gives 1023Kb, and 5000000 / 1048576, about
    // 4.77, gives 4Mb. The unit changes exactly at 1024 and at 1048576 bytes.
    const std::pair<std::size_t, const char*> sizes[] = {
        {1023, "1023b"}, {1024, "1Kb"}, {1048575, "1023Kb"}, {1048576, "1Mb"}, {5000000, "4Mb"}};
    AddImages(6);
    // The size is read from the picture file in the pages folder, so files of the wanted lengths
    // are put there under the picture names. The sixth image gets none.
    for (int k = 0; k < 5; ++k)
        WriteText(m_temp.Path("sources/img" + std::to_string(k + 1) + ".jpg"),
                  std::string(sizes[k].first, 'x'));
    Pages("PICTURE IMFILESIZE");
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(Page("imagepage" + std::to_string(k + 1) + ".htm"),
                  "img" + std::to_string(k + 1) + ".jpg " + sizes[k].second);
    EXPECT_EQ(Page("imagepage6.htm"), "img6.jpg ") << "no picture file, no size";

    // Quality 0 turns the picture's name into img1.gif. The 1023 bytes of img1.jpg are still in
    // the folder, so 6b shows that the size follows the new name.
    m_settings.m_nJpegQuality = 0;
    WriteText(m_temp.Path("sources/img1.gif"), "GIF89a");
    Pages("PICTURE IMFILESIZE");
    EXPECT_EQ(Page("imagepage1.htm"), "img1.gif 6b");
}

TEST_F(MainIndexPage, ImagePageOfAnEmptyList) {
    Pages("<img src=\"PICTURE\">IMFILESIZE|LINKTOBACKPAGE|LINKTOFORWARDPAGE|<PAGE>/<PAGES>|"
          "<DESCRIPTION>");
    // The page counts as 0 of 0, but its file is still numbered 1.
    EXPECT_EQ(Page("imagepage1.htm"), "<img src=\"empty.gif\">|../default.htm|../default.htm|0/0|");
    EXPECT_FALSE(Exists(m_temp.Path("sources/imagepage0.htm")));
}

TEST_F(MainIndexPage, HostileNamesAreEncodedInLinksAndTooltipsEscaped) {
    // The second text is the key. Tooltips are looked up by it and the file names come from it,
    // hence the lower case in the thumbnail's name. Left as it is, the # would start a fragment
    // and cut the link short.
    m_engine.m_arrImages.push_back({"/p/My Photo #1.JPG", "/p/my photo #1.jpg"});
    m_engine.m_mapTooltips["/p/my photo #1.jpg"] = "a \"quoted\" tip";
    Index("<a LINKTOPAGE><img src=\"THUMBNAIL\" title=\"TOOLTIP\"></a>");
    EXPECT_EQ(Page("indexpage1.htm"),
              "<a  HREF=\"imagepage1.htm\" ><img src=\"thn_my%20photo%20%231.jpg\" "
              "title=\"a &quot;quoted&quot; tip\"></a>");
}
