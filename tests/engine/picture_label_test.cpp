// SPDX-License-Identifier: GPL-3.0-or-later
// The text naming a picture in its alt attribute: which of tooltip, caption and file name it
// comes from, and that it stays one attribute value holding no placeholder.
#include "engine/html_escape.h"
#include "engine/picture_label.h"

#include <gtest/gtest.h>

namespace {

// One picture's three possible label sources and the exact attribute text expected from them. An
// empty string stands for a source the picture lacks, and m_pszWhat is printed when the case
// fails.
struct CLabelCase {
    const char* m_pszWhat;
    const char* m_pszTooltip;
    const char* m_pszCaption;
    const char* m_pszFile;
    const char* m_pszExpected;
};

} // namespace

// Cases run from the preferred source to the last resort, then to the escaping. A tooltip is
// escaped as plain text, whereas a caption loses its tags but keeps its character references, so
// "&eacute;" passes through while "<b>" goes.
TEST(PictureLabel, ComesFromTheTooltipTheCaptionOrTheFileName) {
    const CLabelCase cases[] = {
        {"the tooltip first", "Harbour at dusk", "A caption", "IMG_1.JPG", "Harbour at dusk"},
        {"a blank tooltip does not count", "  \t", "A caption", "IMG_1.JPG", "A caption"},
        {"tooltips are plain text", "Fish & \"chips\" <3", "", "a.jpg",
         "Fish &amp; &quot;chips&quot; &lt;3"},
        {"caption markup is dropped, line ends are blanks", "",
         "<b>Old</b> town<br>at\r\n noon <!-- note -->", "a.jpg", "Old town at noon"},
        {"caption references stay, quotes are escaped", "", "Caf&eacute; \"Le Port\" & co", "a.jpg",
         "Caf&eacute; &quot;Le Port&quot; & co"},
        {"a lone angle bracket is text", "", "3 < 4 > 2", "a.jpg", "3 &lt; 4 &gt; 2"},
        {"an unclosed tag hides the rest", "", "Sea <img src=x onerror=alert(1)", "a.jpg", "Sea"},
        {"a caption of markup only falls back to the file", "", "<br><hr>", "Beach Day.JPG",
         "Beach Day"},
        {"the file name without its extension", "", "", "harbour.view.tif", "harbour.view"},
        {"a dot file keeps its name", "", "", ".hidden", ".hidden"},
        {"file names are escaped", "", "", "Tom & Jerry's.png", "Tom &amp; Jerry&#39;s"},
        {"no placeholder survives", "", "THUMBNAIL of PICTURE", "a.jpg",
         "T&#72;&#85;&#77;&#66;&#78;&#65;&#73;&#76; of P&#73;&#67;&#84;&#85;&#82;&#69;"},
    };
    for (const CLabelCase& c : cases)
        EXPECT_EQ(PictureLabel(c.m_pszTooltip, c.m_pszCaption, c.m_pszFile), c.m_pszExpected)
            << c.m_pszWhat;
}

// Placeholders are runs of capitals, so each capital that directly follows another is written as a
// numeric reference. A browser shows the same text, but a search for the placeholder no longer
// matches.
TEST(KeepPlaceholdersOut, BreaksRunsOfCapitalsButNotReferences) {
    // In "EOS" the E stays and O and S become &#79; and &#83;. The D follows a digit, so it starts
    // a run of its own and stays.
    EXPECT_EQ(KeepPlaceholdersOut("EOS 5D"), "E&#79;&#83; 5D");
    // The capitals inside "&AElig;" are left alone, since changing them would destroy the
    // reference. The "&" in "AT&T" starts no reference but still ends the run, so the last T
    // stays.
    EXPECT_EQ(KeepPlaceholdersOut("&AElig;ON &amp; AT&T"), "&AElig;O&#78; &amp; A&#84;&T");
    EXPECT_EQ(KeepPlaceholdersOut("A&B"), "A&B");
}
