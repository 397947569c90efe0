// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/fs_listing.h"

#include "tests/support/scratch_folder.h"
#include "tests/support/small_files.h"

#include <gtest/gtest.h>

#include <filesystem>

// Checks how folder listings are ordered and filtered. NaturalLess compares runs of digits by
// value and letters without regard to case, falling back to bytes when names are otherwise equal.
// MatchesPattern decides with * and ? which names belong. ListFolder brings the two together on
// real files, returning the matching entries already sorted, folders among them.
TEST(NaturalLess, OrdersNumbersByValueAndIgnoresCase) {
    struct {
        const char* a;
        const char* b;
    } cases[] = {
        {"IMG_9.jpg", "IMG_10.jpg"},
        {"img_2", "IMG_10"},
        {"a", "B"},
        {"B", "c"},
        {"photo", "photo1"},
        {"x1y", "x1z"},
        {"007", "8"},
        {"IMG_9.jpg", "img_9.jpg"}, // equal but for case: bytes
        {"a01", "a1"},              // equal values: bytes decide, so the order is total
        {"9", "a"},
    };
    for (const auto& c : cases) {
        // Each pair is asked both ways round, since a sort needs exactly one of two different
        // names to come first. "IMG_9" precedes "IMG_10" because 9 < 10, although the byte '9' is
        // greater than '1'.
        EXPECT_TRUE(NaturalLess(c.a, c.b)) << c.a << " < " << c.b;
        EXPECT_FALSE(NaturalLess(c.b, c.a)) << c.b << " !< " << c.a;
    }
    // A name is never less than itself; std::sort relies on this.
    EXPECT_FALSE(NaturalLess("same", "same"));
}

TEST(MatchesPattern, FollowsTheFindersRules) {
    struct {
        const char* name;
        const char* pattern;
        bool match;
    } cases[] = {
        {"index.htm", "*.htm*", true},
        {"INDEX.HTML", "*.htm*", true},
        {"a.htmx", "*.htm*", true},
        {"a.htm.bak", "*.htm*", true},
        {"page.txt", "*.htm*", false},
        {"htm", "*.htm*", false},
        {"background.gif", "background.*", true},
        {"Background.JPG", "background.*", true},
        {"background", "background.*", true},
        {"backgrounds.gif", "background.*", false},
        {"readme", "*.*", true},
        {"a.b", "*", true},
        {"x.jpg", "?.jpg", true},
        {"xy.jpg", "?.jpg", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MatchesPattern(c.name, c.pattern), c.match) << c.name << " ~ " << c.pattern;
}

TEST(ListFolder, ListsMatchingEntriesInNaturalOrder) {
    CScratchFolder temp;
    for (const char* name : {"IMG_10.jpg", "img_9.JPG", "IMG_1.jpg", "notes.txt"})
        WriteText(temp.Path(name), "x");
    // A folder with a picture's name shows that folders are matched by the same pattern and sorted
    // by name, not put in a group of their own by kind.
    std::filesystem::create_directory(temp.Path("Album.jpg"));

    auto all = ListFolder(temp.Path(), "*.*");
    std::vector<std::string> names;
    for (const auto& entry : all)
        names.push_back(entry.m_strName);
    EXPECT_EQ(names, (std::vector<std::string>{"Album.jpg", "IMG_1.jpg", "img_9.JPG", "IMG_10.jpg",
                                               "notes.txt"}));
    EXPECT_TRUE(all[0].m_bFolder);
    EXPECT_FALSE(all[1].m_bFolder);
    EXPECT_EQ(all[1].m_strPath, temp.Path("IMG_1.jpg"));

    EXPECT_EQ(ListFolder(temp.Path(), "*.txt").size(), 1u);
    EXPECT_TRUE(ListFolder(temp.Path("missing"), "*").empty());
    EXPECT_TRUE(ListFolder("", "*").empty()) << "no folder must not mean the working folder";
}
