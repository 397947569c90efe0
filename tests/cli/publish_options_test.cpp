// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/publish_options.h"

#include "engine/publication_defaults.h"

#include <gtest/gtest.h>

namespace {

// Passes argument lists to ParsePublishOptions and checks the options it fills or the error it
// gives; no folder or picture is touched. Args puts the two required folders in front of the
// options under test, so a case passes or fails for its own option and not for a missing folder.
std::vector<std::string> Args(std::initializer_list<const char*> extra) {
    std::vector<std::string> args = {"--source", "s", "--dest", "d"};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

} // namespace

TEST(PublishOptions, DefaultsAreTheWizards) {
    CPublishOptions options;
    std::string error;
    // The expected values are the shared constants, not literals, so a default may change in one
    // place, but the parser may not drift away from it.
    ASSERT_TRUE(ParsePublishOptions(Args({}), options, error)) << error;
    EXPECT_EQ(options.m_strSource, "s");
    EXPECT_EQ(options.m_strDest, "d");
    // The table the wizard's pages start from.
    EXPECT_EQ(options.m_strTitle, kDefaultTitle);
    EXPECT_EQ(options.m_strName, kDefaultName);
    EXPECT_EQ(options.m_strCommentary, kDefaultCommentary);
    EXPECT_EQ(options.m_nThumbWidth, kDefaultThumbMaxWidth);
    EXPECT_EQ(options.m_nThumbHeight, kDefaultThumbMaxHeight);
    EXPECT_EQ(options.m_nMaxWidth, kDefaultImageMaxWidth);
    EXPECT_EQ(options.m_nMaxHeight, kDefaultImageMaxHeight);
    EXPECT_EQ(options.m_nJpegQuality, kDefaultJpegQuality);
    EXPECT_EQ(options.m_crBkgndColor, kDefaultBkgndColor);
    EXPECT_EQ(options.m_crTextColor, kDefaultTextColor);
    EXPECT_EQ(options.m_strMainPage, kDefaultMainPageName);
    EXPECT_EQ(options.m_strPrefix, kDefaultFolderPrefix);
    EXPECT_EQ(options.m_eOrder, EPictureOrder::kName);
}

TEST(PublishOptions, Values) {
    CPublishOptions options;
    std::string error;
    // Mixes the forms "--thumb 160x120" and "--max=1024X768", small and capital x, and both cases
    // of hex digits. An empty title is a given value, and the space in a prefix is kept.
    ASSERT_TRUE(ParsePublishOptions(
        Args({"--thumb", "160x120", "--max=1024X768", "--gif", "--background-color", "#FF0800",
              "--text-color=#0000ff", "--title", "", "--style", "Classic", "--prefix=p q"}),
        options, error))
        << error;
    EXPECT_EQ(options.m_nThumbWidth, 160);
    EXPECT_EQ(options.m_nThumbHeight, 120);
    EXPECT_EQ(options.m_nMaxWidth, 1024);
    EXPECT_EQ(options.m_nMaxHeight, 768);
    // GIF output is stored as quality 0, a number that --quality itself refuses.
    EXPECT_EQ(options.m_nJpegQuality, 0);
    // #FF0800 splits into FF, 08 and 00. Three different channels would reveal a swapped order.
    EXPECT_EQ(options.m_crBkgndColor, RGB(255, 8, 0));
    EXPECT_EQ(options.m_crTextColor, RGB(0, 0, 255));
    EXPECT_EQ(options.m_strTitle, "");
    EXPECT_EQ(options.m_strStyle, "Classic");
    EXPECT_EQ(options.m_strPrefix, "p q");

    // A new object for each parse, since the one above already carries the 0 set by --gif.
    CPublishOptions quality;
    ASSERT_TRUE(ParsePublishOptions(Args({"--quality", "100"}), quality, error));
    EXPECT_EQ(quality.m_nJpegQuality, 100);

    CPublishOptions byDate;
    ASSERT_TRUE(ParsePublishOptions(Args({"--order", "date"}), byDate, error));
    EXPECT_EQ(byDate.m_eOrder, EPictureOrder::kDate);

    CPublishOptions list;
    EXPECT_TRUE(ParsePublishOptions({"--list-styles"}, list, error)) << "needs no folders";
    EXPECT_TRUE(list.m_bListStyles);
}

TEST(PublishOptions, BadCommandLines) {
    // The first two rows lack a required folder, so they do without Args. Several rows sit just
    // past a limit: quality 0 and 101, a colour of five digits, a size with one half absent.
    // "--title" without a value fails, though an empty value is accepted in the test above.
    const std::vector<std::vector<std::string>> cases = {
        {"--source", "s"},
        {"--dest", "d"},
        Args({"--thumb", "100"}),
        Args({"--thumb", "100x"}),
        Args({"--thumb", "-1x5"}),
        Args({"--max", "1x99999999999"}),
        Args({"--quality", "0"}),
        Args({"--quality", "101"}),
        Args({"--quality", "7.5"}),
        Args({"--quality", "50", "--gif"}),
        Args({"--background-color", "red"}),
        Args({"--background-color", "#12345"}),
        Args({"--text-color", "#12345g"}),
        Args({"--background-image", "x.gif", "--no-background-image"}),
        Args({"--background-image", ""}),
        Args({"--frobnicate"}),
        Args({"stray"}),
        Args({"--gif=yes"}),
        Args({"--title"}),
        Args({"--order", "Date"}),
        Args({"--order="}),
        Args({"--order"}),
    };
    for (const auto& args : cases) {
        CPublishOptions options;
        std::string error;
        std::string line;
        // Joined only for the failure messages, to tell which row went wrong.
        for (const auto& arg : args)
            line += arg + " ";
        EXPECT_FALSE(ParsePublishOptions(args, options, error)) << line;
        EXPECT_FALSE(error.empty()) << line;
        EXPECT_EQ(error.find('\n'), std::string::npos) << "one line: " << error;
    }
}

TEST(PublishOptions, HelpNamesEveryOption) {
    std::string usage = PublishUsage();
    // The names are searched with both dashes, so "--no-background-image" in the usage cannot pass
    // for "--background-image".
    for (const char* option : {"--source", "--dest", "--style", "--title", "--name", "--commentary",
                               "--background-color", "--text-color", "--background-image",
                               "--no-background-image", "--thumb", "--max", "--quality", "--gif",
                               "--main-page", "--prefix", "--order", "--list-styles", "--help"})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
}
