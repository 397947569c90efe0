// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/image_entry.h"
#include "engine/names_cleaning.h"
#include "engine/url_encode.h"

#include <gtest/gtest.h>

// Checks the functions that derive file names and links from typed names and image keys. The two
// cleaning functions edit their argument in place and return whether more than letter case had to
// change, so their tests work on a copy and compare both results.
TEST(NamesCleaning, MainPageName) {
    struct {
        const char* name;
        const char* cleaned;
        bool changed;
    } cases[] = {
        {"Index.HTM", "index.htm", false}, // lower-casing alone is no change
        {"index", "index.html", true},
        {"gallery.htmx", "gallery.htmx", false},
        {"sub\\index.htm", "subindex.htm", true},
        {"a/b:c*d?e\"f<g>h|i.htm", "abcdefghi.htm", true},
        {"", "default.htm", true},
        {"My Gallery.html", "my gallery.html", false}, // blanks stay in the main page name
    };
    for (const auto& c : cases) {
        std::string name = c.name;
        EXPECT_EQ(CleanMainPageName(name), c.changed) << c.name;
        EXPECT_EQ(name, c.cleaned) << c.name;
    }
}

// Unlike the main page name, a prefix loses its blanks and may end up empty, with no default put
// in. Without its slashes "a/../b" is a single folder name and no longer a path.
TEST(NamesCleaning, FolderPrefix) {
    struct {
        const char* prefix;
        const char* cleaned;
        bool changed;
    } cases[] = {
        {"My Pics", "mypics", true},
        {"Sources", "sources", false},
        {"***", "", true},
        {"a/../b", "a..b", true},
    };
    for (const auto& c : cases) {
        std::string prefix = c.prefix;
        EXPECT_EQ(CleanFolderPrefix(prefix), c.changed) << c.prefix;
        EXPECT_EQ(prefix, c.cleaned) << c.prefix;
    }
}

// Brackets stay because numbered folders such as sources[1] appear in links. Text beyond ASCII is
// encoded byte by byte, so an accented e in UTF-8 becomes %C3%A9.
TEST(UrlEncoding, EncodesWhatLinksReserveOnly) {
    struct {
        const char* name;
        const char* encoded;
    } cases[] = {
        {"thn_img_01-a.jpg", "thn_img_01-a.jpg"},
        {"sources[1]", "sources[1]"},
        {"my photo #1 100%?.jpg", "my%20photo%20%231%20100%25%3F.jpg"},
        {"a&b\"c<d>e'f.jpg", "a%26b%22c%3Cd%3Ee%27f.jpg"},
        {"c:x\\y.jpg", "c%3Ax%5Cy.jpg"},
        {"\xc3\xa9t\xc3\xa9.jpg", "%C3%A9t%C3%A9.jpg"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EncodeUrlName(c.name), c.encoded) << c.name;
}

TEST(ImageNames, DerivedFromTheKey) {
    EXPECT_EQ(ImageFileName("/p/photo.jpg"), "photo.jpg");
    EXPECT_EQ(ThumbnailName("/p/my.photo.jpg"), "thn_my.photo.jpg");
    // The second argument is the JPEG quality; 0 selects GIF.
    EXPECT_EQ(PictureName("/p/x.bmp", 75), "x.jpg");
    EXPECT_EQ(PictureName("/p/x.bmp", 0), "x.gif");
    // The dot in the folder /p.d does not count as the name's own.
    EXPECT_EQ(ThumbnailName("/p.d/noext"), "thn_.jpg") << "a name without a dot has no base";
}
