// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/printable_name.h"

#include <gtest/gtest.h>

#include <string>

TEST(PrintableName, EscapesWhatATerminalWouldObeyAndKeepsTheRest) {
    struct {
        std::string name, printed;
    } cases[] = {
        {"IMG_0001.JPG", "IMG_0001.JPG"},
        {"My Photo #1 100%.jpg", "My Photo #1 100%.jpg"},
        {"Fête à l'été 日本.jpg", "Fête à l'été 日本.jpg"},
        {"a\\b.jpg", "a\\b.jpg"},
        // Retitle the terminal, clear the screen, fake a line of its own.
        {"\x1b]0;OWNED\a\x1b[2J.jpg", "\\x1B]0;OWNED\\x07\\x1B[2J.jpg"},
        {"x\rTransfer complete\n", "x\\x0DTransfer complete\\x0A"},
        {"tab\there\x7f", "tab\\x09here\\x7F"},
        {std::string("nul\0byte", 8), "nul\\x00byte"},
        // C1 CSI written as UTF-8, a lone CSI byte, a cut sequence, an overlong slash.
        {"\xc2\x9b"
         "2J",
         "\\u009B2J"},
        {"\x9b"
         "2J",
         "\\x9B2J"},
        {"cut\xe6\x97", "cut\\xE6\\x97"},
        {"\xc0\xaf", "\\xC0\\xAF"},
        // A right-to-left override that would show "gpj.exe" as "exe.jpg".
        {"photo\xe2\x80\xaegpj.exe", "photo\\u202Egpj.exe"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PrintableName(c.name), c.printed) << c.printed;
}
