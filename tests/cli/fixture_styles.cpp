// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/cli/fixture_styles.h"

#include "tests/engine/engine_fixture.h"

namespace {

const char kHead[] = "<!DOCTYPE html><html><head><title>TITLEOFPAGE</title>";
const char kBody[] = "<body BKGNDCOLOR TEXTCOLOR BKGNDIMAGE><p><NAME></p>";
const char kEnd[] = "<p>GALVISTAHTMLCONTENT</p></body></html>\n";

// Main pages lie in the destination and reach the style sheet through the pages folder.
std::string Page(const std::string& tags, const std::string& content, bool main = false) {
    std::string sheet = main ? "PREFIXFOLDER/site.css" : "site.css";
    return std::string(kHead) + "<link rel=\"stylesheet\" href=\"" + sheet + "\"></head><!-- " +
           tags + " -->" + kBody + content + kEnd;
}

} // namespace

void WriteFixtureStyles(const std::string& folder) {
    const std::string index = folder + "/###Index/";
    WriteText(index + "main.htm",
              Page("<MAIN-INDEX-PAGE> <MAIN>",
                   "<p><COMMENTARY></p><a href=\"LINKTOFIRSTPAGE\"><PAGES> pictures</a>", true));
    std::string cells;
    for (int k = 0; k < 4; ++k)
        cells += "<a LINKTOPAGE title=\"TOOLTIP\"><img src=\"THUMBNAIL\" alt=\"\"></a>\r\n";
    WriteText(index + "index.htm",
              Page("<MAIN-INDEX-PAGE> <INDEX>",
                   cells + "<a href=\"LINKTOBACKINDEX\">back</a> <a href=\"LINKTOFORWARDINDEX\">"
                           "next</a> <a href=\"LINKTOMAINPAGE\">home</a> <INDEX>/<INDEXES>"));
    WriteText(index + "page.htm",
              Page("<MAIN-INDEX-PAGE> <PAGE> <IMAGESPERINDEX:4>",
                   "<img src=\"PICTURE\" alt=\"\"> IMFILESIZE <DESCRIPTION> <PAGE>/<PAGES> "
                   "<a href=\"LINKTOBACKPAGE\">back</a> <a href=\"LINKTOFORWARDPAGE\">next</a> "
                   "<a href=\"LINKTOINDEXPAGE\">index</a> <a href=\"LINKTOMAINPAGE\">home</a>"));
    WriteText(index + "site.css", "body { background: url(\"empty.gif\"); }\n");
    WriteText(index + "empty.gif", "GIF89a");
    WriteText(index + "background.gif", "GIF89a");

    const std::string frame = folder + "/###Frame/";
    WriteText(frame + "frameset.htm", Page("<FRAME-MAIN-LIST-IMAGE> <FRM>",
                                           "<iframe src=\"PREFIXFOLDER/toppage.htm\"></iframe>"
                                           "<iframe src=\"PREFIXFOLDER/listpage.htm\"></iframe>"
                                           "<iframe src=\"PREFIXFOLDER/firstpage.htm\"></iframe>",
                                           true));
    WriteText(frame + "first.htm", Page("<FRAME-MAIN-LIST-IMAGE> <MAIN>", "<IMAGES> pictures"));
    WriteText(frame + "top.htm", Page("<FRAME-MAIN-LIST-IMAGE> <TOP>", "<COMMENTARY>"));
    WriteText(frame + "list.htm",
              Page("<FRAME-MAIN-LIST-IMAGE> <LIST>",
                   "<a href=\"LINKTOFIRSTPAGE\">all <IMAGES></a><ul><BEGINTABLE><li><a "
                   "href=\"LINKTOIMAGEPAGE\" title=\"TOOLTIP\"><img src=\"THUMBNAIL\"></a>"
                   "<ENDTABLE></ul>"));
    WriteText(frame + "image.htm",
              Page("<FRAME-MAIN-LIST-IMAGE> <IMAGE>",
                   "<img src=\"PICTURE\"> IMFILESIZE <DESCRIPTION> <IMAGE>/<IMAGES> "
                   "<a href=\"LINKTOBACKIMAGEPAGE\">back</a> <a href=\"LINKTOFORWARDIMAGEPAGE\">"
                   "next</a> <a href=\"LINKTOFIRSTPAGE\">first</a>"));
    WriteText(frame + "site.css", "body { margin: 0; }\n");
    WriteText(frame + "empty.gif", "GIF89a");

    const std::string slide = folder + "/###Slide/";
    WriteText(slide + "main.htm",
              Page("<MAIN-SMALL-LARGE> <MAIN>",
                   "<a href=\"LINKTOFIRSTSMALLPAGE\">small</a> <a href=\"LINKTOFIRSTLARGEPAGE\">"
                   "large</a> <IMAGES>",
                   true));
    WriteText(slide + "small.htm",
              Page("<MAIN-SMALL-LARGE> <SMALL>",
                   "<a href=\"LINKTOLARGEPAGE\"><img src=\"THUMBNAIL\" title=\"TOOLTIP\"></a> "
                   "<a href=\"LINKTOLARGEPAGE\">large</a> <a href=\"LINKTOBACKSMALLPAGE\">back</a>"
                   " <a href=\"LINKTOFORWARDSMALLPAGE\">next</a> <a href=\"LINKTOMAINPAGE\">home"
                   "</a> <IMAGE>/<IMAGES>"));
    WriteText(slide + "large.htm",
              Page("<MAIN-SMALL-LARGE> <LARGE>",
                   "<a href=\"LINKTOSMALLPAGE\"><img src=\"PICTURE\"></a> IMFILESIZE "
                   "<DESCRIPTION> <a href=\"LINKTOSMALLPAGE\">small</a> <a "
                   "href=\"LINKTOBACKLARGEPAGE\">back</a> <a href=\"LINKTOFORWARDLARGEPAGE\">"
                   "next</a> <a href=\"LINKTOMAINPAGE\">home</a> <IMAGE>/<IMAGES>"));
    WriteText(slide + "site.css", "body { margin: 0; }\n");
    WriteText(slide + "empty.gif", "GIF89a");
}
