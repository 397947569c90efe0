// SPDX-License-Identifier: GPL-3.0-or-later
// The picture placeholders on the pages of the three layouts: every picture step and thumbnail
// step fills them with the facts of its own picture, a picture the conversion did not read
// shows no sizes, and they never collide with the placeholders styles already used.
#include "engine/camera_data.h"
#include "engine/layout_tags.h"
#include "tests/engine/engine_fixture.h"

#include <sstream>

namespace {

const char kPicturePlaceholders[] =
    "PHOTOWIDTH PHOTOHEIGHT THUMBWIDTH THUMBHEIGHT THUMBDOUBLE SCREENCOPY "
    "SCREENWIDTH SCREENHEIGHT DATETAKEN CAMERAMODEL ALTTEXT WEBPSCREEN "
    "WEBPWIDTH WEBPTHUMB WEBPDOUBLE";

// What kPicturePlaceholders becomes for each of the three pictures PicturePlaceholders gives.
// A WebP placeholder whose file was not written names what its JPEG placeholder names.
const char kImg1[] = "3000 2000 100 67 thn_img1_2x.jpg thn_img1_screen.jpg 1600 1066 "
                     "2024-07-14 18:05 Canon E&#79;&#83; 5D Harbour at dusk "
                     "thn_img1_screen.webp 1600 thn_img1.webp thn_img1_2x.webp";
const char kImg2[] = "800 600 100 75 thn_img2.jpg img2.jpg 800 600   Old town at noon "
                     "img2.jpg 800 thn_img2.jpg thn_img2.jpg";
const char kImg3[] = "    thn_img3.jpg img3.jpg     img3 img3.jpg  thn_img3.jpg thn_img3.jpg";
// Without a picture the sizes are those of the one-pixel empty picture.
const char kNoImage[] = "1 1 1 1 empty.gif empty.gif 1 1    empty.gif 1 empty.gif empty.gif";

class PicturePlaceholders : public CEngineTest {
  protected:
    // img1: converted with both extra outputs and camera data, named by its tooltip; img2:
    // converted, too small for either extra output, no camera data, named by its caption;
    // img3: never converted, named by its file.
    PicturePlaceholders() {
        AddImages(3);
        m_engine.m_mapTooltips["/pics/img1.jpg"] = "Harbour at dusk";
        m_engine.m_mapDescriptions["/pics/img1.jpg"] = "Not the label";
        m_engine.m_mapDescriptions["/pics/img2.jpg"] = "<b>Old</b> town<br>at noon";
        CPictureFacts& one = m_engine.m_arrImages[0].m_facts;
        one = {true,
               3000,
               2000,
               100,
               67,
               "thn_img1_2x.jpg",
               "thn_img1_screen.jpg",
               1600,
               1066,
               "2024-07-14 18:05",
               "Canon EOS 5D",
               "thn_img1_screen.webp",
               "thn_img1.webp",
               "thn_img1_2x.webp"};
        CPictureFacts& two = m_engine.m_arrImages[1].m_facts;
        two.m_bKnown = true;
        two.m_nPhotoWidth = 800;
        two.m_nPhotoHeight = 600;
        two.m_nThumbWidth = 100;
        two.m_nThumbHeight = 75;
    }
};

struct CPlaceholdersCase {
    const char* m_pszStep;
    int m_nLayout;
    int m_nSection;
    std::string m_strTemplate;
    std::string m_strPage;
    std::string m_strExpected;
};

std::string Cell(const char* link) {
    return std::string(link) + " THUMBNAIL " + kPicturePlaceholders + ";";
}

} // namespace

TEST_F(PicturePlaceholders, EveryStepFillsThePlaceholdersOfItsOwnPicture) {
    const std::string placeholders = kPicturePlaceholders;
    const CPlaceholdersCase cases[] = {
        {"image page", kLayoutMainIndexPage, 2, "PICTURE " + placeholders, "imagepage2.htm",
         std::string("img2.jpg ") + kImg2},
        {"image page of an unconverted picture", kLayoutMainIndexPage, 2, "PICTURE " + placeholders,
         "imagepage3.htm", std::string("img3.jpg ") + kImg3},
        {"index cells, one picture each", kLayoutMainIndexPage, 1,
         Cell("LINKTOPAGE") + Cell("LINKTOPAGE"), "indexpage1.htm",
         std::string(" HREF=\"imagepage1.htm\"  thn_img1.jpg ") + kImg1 +
             "; HREF=\"imagepage2.htm\"  thn_img2.jpg " + kImg2 + ";"},
        {"index cell after the last picture", kLayoutMainIndexPage, 1,
         Cell("LINKTOPAGE") + Cell("LINKTOPAGE"), "indexpage2.htm",
         std::string(" HREF=\"imagepage3.htm\"  thn_img3.jpg ") + kImg3 + "; empty.gif " +
             kNoImage + ";"},
        {"frame list rows", kLayoutFrameSet, 2,
         "<BEGINTABLE>" + Cell("LINKTOIMAGEPAGE") + "<ENDTABLE>", "listpage.htm",
         std::string("imagepage1.htm thn_img1.jpg ") + kImg1 + ";imagepage2.htm thn_img2.jpg " +
             kImg2 + ";imagepage3.htm thn_img3.jpg " + kImg3 + ";"},
        {"frame image page", kLayoutFrameSet, 3, "PICTURE " + placeholders, "imagepage1.htm",
         std::string("img1.jpg ") + kImg1},
        {"small page", kLayoutMainSmallLarge, 1, "THUMBNAIL " + placeholders, "smallpage2.htm",
         std::string("thn_img2.jpg ") + kImg2},
        {"large page", kLayoutMainSmallLarge, 2, "PICTURE " + placeholders, "largepage1.htm",
         std::string("img1.jpg ") + kImg1},
        // Without PICTURE or THUMBNAIL the step still fills the picture placeholders.
        {"large page without a picture", kLayoutMainSmallLarge, 2, placeholders, "largepage3.htm",
         kImg3},
    };
    for (const CPlaceholdersCase& c : cases) {
        Generate(c.m_nLayout, c.m_nSection, c.m_strTemplate);
        EXPECT_EQ(Page(c.m_strPage), c.m_strExpected) << c.m_pszStep;
    }
}

TEST_F(PicturePlaceholders, AnEmptyListShowsTheEmptyPictureAtItsSize) {
    m_engine.m_arrImages.clear();
    Generate(kLayoutMainSmallLarge, 2, std::string("PICTURE ") + kPicturePlaceholders);
    EXPECT_EQ(Page("largepage1.htm"), std::string("empty.gif ") + kNoImage);
}

TEST_F(PicturePlaceholders, EachStepFillsTheFirstOfEachPlaceholderOnly) {
    Generate(kLayoutMainSmallLarge, 1, "THUMBWIDTH THUMBWIDTH");
    EXPECT_EQ(Page("smallpage1.htm"), "100 THUMBWIDTH");
}

TEST_F(PicturePlaceholders, CameraTextsCannotCarryPlaceholdersIntoLaterSteps) {
    // A camera named after placeholders of the same page keeps its text, and the template's
    // own placeholders are filled as usual.
    m_engine.m_arrImages[0].m_facts.m_strCamera = "LINKTOMAINPAGE <b>\"PICTURE\"</b> & TITLEOFPAGE";
    m_settings.m_strTitle = "T";
    Generate(kLayoutMainSmallLarge, 2, "CAMERAMODEL|PICTURE|LINKTOMAINPAGE|TITLEOFPAGE");
    EXPECT_EQ(Page("largepage1.htm"),
              "L&#73;&#78;&#75;&#84;&#79;&#77;&#65;&#73;&#78;&#80;&#65;&#71;&#69; &lt;b&gt;&quot;"
              "P&#73;&#67;&#84;&#85;&#82;&#69;&quot;&lt;/b&gt; &amp; "
              "T&#73;&#84;&#76;&#69;&#79;&#70;&#80;&#65;&#71;&#69;|img1.jpg|../default.htm|T");
}

// Every tag and placeholder the engine knows, and the markers it looks for.
TEST(PicturePlaceholderNames, NeitherHoldNorAreHeldByAnEarlierOne) {
    const char kEarlier[] =
        "PICTURE THUMBNAIL TOOLTIP <DESCRIPTION> IMFILESIZE <NAME> TITLEOFPAGE <IMAGE> <IMAGES> "
        "<PAGE> <PAGES> <MAIN> <INDEX> <INDEXES> <LIST> <SMALL> <LARGE> <FRM> <TOP> "
        "<MAIN-INDEX-PAGE> <FRAME-MAIN-LIST-IMAGE> <MAIN-SMALL-LARGE> LINKTOBACKIMAGEPAGE "
        "LINKTOBACKINDEX LINKTOBACKLARGEPAGE LINKTOBACKPAGE LINKTOBACKSMALLPAGE "
        "LINKTOFIRSTLARGEPAGE LINKTOFIRSTPAGE LINKTOFIRSTSMALLPAGE LINKTOFORWARDIMAGEPAGE "
        "LINKTOFORWARDINDEX LINKTOFORWARDLARGEPAGE LINKTOFORWARDPAGE LINKTOFORWARDSMALLPAGE "
        "LINKTOIMAGEPAGE LINKTOINDEXPAGE LINKTOLARGEPAGE LINKTOMAINPAGE LINKTOPAGE "
        "LINKTOSMALLPAGE TEXTCOLOR BKGNDCOLOR BKGNDIMAGE PREFIXFOLDER GALVISTAHTMLCONTENT "
        "<COMMENTARY> <BEGINTABLE> <ENDTABLE> <IMAGESPERINDEX:";
    std::vector<std::string> earlier;
    std::istringstream in(kEarlier);
    for (std::string name; in >> name;)
        earlier.push_back(name);
    std::vector<std::string> placeholders;
    std::istringstream newOnes(kPicturePlaceholders);
    for (std::string placeholder; newOnes >> placeholder;)
        placeholders.push_back(placeholder);
    for (const std::string& placeholder : placeholders) {
        for (const std::string& old : earlier) {
            EXPECT_EQ(placeholder.find(old), std::string::npos) << placeholder << " holds " << old;
            EXPECT_EQ(old.find(placeholder), std::string::npos) << old << " holds " << placeholder;
        }
        for (const std::string& other : placeholders) {
            if (other != placeholder) {
                EXPECT_EQ(other.find(placeholder), std::string::npos)
                    << other << " holds " << placeholder;
            }
        }
    }
}

TEST_F(PicturePlaceholders, AWebpFileStandsAloneWhereItsJpegCounterpartWasNotWritten) {
    struct CCase {
        const char* m_pszName;
        std::string m_strScreenCopy; // JPEG screen copy written
        std::string m_strWebpScreen;
        std::string m_strThumbDouble;
        std::string m_strWebpDouble;
        std::string m_strWebpThumb;
        const char* m_pszExpected;
    } const cases[] = {
        {"only the WebP versions", "", "thn_img2_screen.webp", "", "thn_img2_2x.webp", "",
         "img2.jpg 800 thn_img2_screen.webp 1600 thn_img2.jpg thn_img2_2x.webp"},
        {"only the JPEG versions", "thn_img2_screen.jpg", "", "thn_img2_2x.jpg", "", "",
         "thn_img2_screen.jpg 1600 thn_img2_screen.jpg 1600 thn_img2_2x.jpg thn_img2_2x.jpg"},
        // A source typed image/webp must name WebP files: a picture too small for a double
        // offers its WebP thumbnail twice, as THUMBDOUBLE offers the JPEG one.
        {"no double, a WebP thumbnail", "", "thn_img2_screen.webp", "", "", "thn_img2.webp",
         "img2.jpg 800 thn_img2_screen.webp 1600 thn_img2.jpg thn_img2.webp"},
    };
    for (const CCase& c : cases) {
        CPictureFacts& two = m_engine.m_arrImages[1].m_facts;
        two.m_strScreenCopy = c.m_strScreenCopy;
        two.m_strWebpScreen = c.m_strWebpScreen;
        two.m_strThumbDouble = c.m_strThumbDouble;
        two.m_strWebpDouble = c.m_strWebpDouble;
        two.m_strWebpThumb = c.m_strWebpThumb;
        two.m_nScreenWidth = 1600;
        two.m_nScreenHeight = 1200;
        Generate(kLayoutMainSmallLarge, 2,
                 "SCREENCOPY SCREENWIDTH WEBPSCREEN WEBPWIDTH THUMBDOUBLE WEBPDOUBLE");
        EXPECT_EQ(Page("largepage2.htm"), c.m_pszExpected) << c.m_pszName;
    }
}
