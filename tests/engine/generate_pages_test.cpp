// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/engine/engine_fixture.h"

namespace {

// Puts templates straight into the prepared pages folder and checks the pages generated from them.
// GeneratePages picks each template's layout and section by its tags, writes the pages and removes
// the template; the last two tests go through RunPublication, which also converts pictures and
// reports progress. Pages go to "sources", the main page to its own path.
class GeneratePages : public CEngineTest {
  protected:
    void Template(const std::string& name, const std::string& text) {
        WriteText(m_temp.Path("sources/" + name), text);
    }
};

} // namespace

TEST_F(GeneratePages, TagPrecedence) {
    // Layout row 0 wins over row 1; within a row the lowest column wins, and the other
    // section tag stays in the pages as text.
    Template("a.htm", "<FRAME-MAIN-LIST-IMAGE><MAIN-INDEX-PAGE><PAGE><INDEX>[<INDEX>]");
    AddImages(1);
    m_engine.GeneratePages();
    EXPECT_FALSE(Exists(m_temp.Path("sources/a.htm"))) << "a used template is removed";
    // The layout tag and the first <INDEX> are taken out as the template's lead; the second
    // <INDEX> is a placeholder and becomes the page number, 1.
    EXPECT_EQ(Page("indexpage1.htm"), "<FRAME-MAIN-LIST-IMAGE><PAGE>[1]");
    EXPECT_FALSE(Exists(m_temp.Path("sources/imagepage1.htm")));
}

TEST_F(GeneratePages, TemplatesWithoutASectionAreLeftAlone) {
    const std::string text = "<MAIN-INDEX-PAGE> but no section TITLEOFPAGE";
    Template("b.html", text);
    Template("plain.htm", "no tags");
    Template("notes.txt", "<MAIN-INDEX-PAGE><MAIN>");
    // Taken before the run, since the prepared folders already hold a main page file.
    const std::string reservation = MainPage();
    m_engine.GeneratePages();
    EXPECT_EQ(Page("b.html"), text);
    EXPECT_EQ(Page("plain.htm"), "no tags");
    EXPECT_EQ(Page("notes.txt"), "<MAIN-INDEX-PAGE><MAIN>") << "only *.htm* names are templates";
    EXPECT_EQ(MainPage(), reservation) << "no main page is written over the reservation";
}

TEST_F(GeneratePages, CrLfBecomesLfAndTheLaterTemplateWins) {
    Template("a.htm", "<MAIN-INDEX-PAGE><MAIN>first\r\nline\r\n");
    Template("b.htm", "<MAIN-INDEX-PAGE><MAIN>second\r\nline\r");
    m_engine.GeneratePages();
    // Both templates write the same main page, so the second replaces the first. A lone CR without
    // LF is kept.
    EXPECT_EQ(MainPage(), "second\nline\r");
}

TEST_F(GeneratePages, ExtensionOfTheMainPageReachesEveryPageAndLink) {
    CScratchFolder other;
    m_settings.m_strDestFolder = other.Path();
    m_settings.m_strFolderPrefix = "sources";
    m_settings.m_strMainPageName = "gallery.html";
    // The folders have to be prepared again, as the fixture had done so for the earlier
    // destination.
    m_engine.PrepareOutputFolders();
    AddImages(2);
    WriteText(other.Path("sources/m.htm"), "<MAIN-INDEX-PAGE><MAIN>LINKTOFIRSTPAGE");
    WriteText(other.Path("sources/p.htm"),
              "<MAIN-INDEX-PAGE><PAGE>LINKTOBACKPAGE LINKTOFORWARDPAGE LINKTOINDEXPAGE");
    m_engine.GeneratePages();
    // The main page lies one level above the others, so its links go down through "sources/" and
    // theirs come back through "../". The first picture has no predecessor, so its back link leads
    // to the main page.
    EXPECT_EQ(ReadText(other.Path("gallery.html")), "sources/indexpage1.html");
    EXPECT_EQ(ReadText(other.Path("sources/imagepage1.html")),
              "../gallery.html imagepage2.html indexpage1.html");
}

TEST_F(GeneratePages, RunReportsItsSteps) {
    Template("m.htm", "<MAIN-SMALL-LARGE><MAIN>");
    m_engine.RunPublication();
    using R = std::tuple<int, int, std::string>;
    EXPECT_EQ(m_engine.m_arrReports,
              (std::vector<R>{
                  R{0, 100, "Starting..."},
                  R{50, 0, "Starting..."}, // no image: the conversion only moves the bar
                  R{50, 100, "Copying all style resources..."}, R{60, 100, "Image peraring ..."},
                  R{70, 100, "Preparing " + m_settings.m_strMainPagePath + " ..."},
                  R{100, 100, "Publication complete"}}));
}

TEST_F(GeneratePages, UnwritablePagesAreNotedAndTheRunGoesOn) {
    m_settings.m_strStyleFolder = m_temp.Path("style");
    WriteText(m_temp.Path("style/s.htm"), "<MAIN-SMALL-LARGE><SMALL>x");
    WriteText(m_temp.Path("style/m.htm"), "<MAIN-SMALL-LARGE><MAIN>m");
    // The folder does not exist, so the main page cannot be created, while the small pages still
    // can.
    m_settings.m_strMainPagePath = m_temp.Path("no/such/folder/default.htm");
    AddPictures(2);
    m_engine.RunPublication();
    EXPECT_EQ(m_engine.m_arrFailedFiles, (std::vector<std::string>{m_settings.m_strMainPagePath}));
    EXPECT_EQ(Page("smallpage2.htm"), "x");
}
