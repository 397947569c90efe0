// SPDX-License-Identifier: GPL-3.0-or-later
#include "rastella/kit/encode/image_format.h"
#include "rastella/kit/encode/option_block.h"

#include <gtest/gtest.h>

namespace {

// Pins down how option text is read and how a path selects an image format. A COptionBlock is
// built from the whole text; Find then tells a missing key from an empty value, while IsOn,
// Number, Is and Text interpret what was stored. ImageFormatFromPath is checked separately, from
// the path alone.
TEST(OptionBlock, ParsesTheLinesItIsGiven) {
    // CR, LF and CRLF all end a line, and the last line needs no ending. Blanks around key and
    // value are dropped, the first equals sign splits, and a repeated key takes its last value.
    // Keys are case-sensitive.
    struct CCase {
        const char* szText;
        const char* szKey;
        const char* szExpected; // null: no such key
    } const cases[] = {
        {"\rOVERWRITE = ON\rAPPEND = OFF\r", "OVERWRITE", "ON"},
        {"\rOVERWRITE = ON\rAPPEND = OFF\r", "APPEND", "OFF"},
        {"A=1\nB = 2\r\nC =3", "B", "2"},
        {"A=1\nB = 2\r\nC =3", "C", "3"},
        {"  PNG_FILTER \t=  SUB  \r", "PNG_FILTER", "SUB"},
        {"TIFF_ARTIST = Ann Example\r", "TIFF_ARTIST", "Ann Example"},
        {"TIFF_ARTIST = a = b\r", "TIFF_ARTIST", "a = b"},
        {"TIFF_ARTIST = \r", "TIFF_ARTIST", ""},
        {"KEY = first\rKEY = second\r", "KEY", "second"},
        {"no equals sign here\rKEY = v\r", "no equals sign here", nullptr},
        {" = orphan value\r", "", nullptr},
        {"overwrite = ON\r", "OVERWRITE", nullptr},
        {"", "OVERWRITE", nullptr},
    };
    for (const auto& c : cases) {
        const COptionBlock block(c.szText);
        const auto value = block.Find(c.szKey);
        if (c.szExpected) {
            // ASSERT leaves the test here, before an empty optional could be dereferenced below.
            ASSERT_TRUE(value.has_value()) << c.szText;
            EXPECT_EQ(*value, c.szExpected) << c.szText;
        } else {
            EXPECT_FALSE(value.has_value()) << c.szText;
        }
    }
}

TEST(OptionBlock, InterpretsValues) {
    const COptionBlock block("A = ON\rB = off\rC = maybe\rQ = 42\rR = 4x\rS = -7\rW = Paeth\r");
    EXPECT_TRUE(block.IsOn("A", false));
    EXPECT_FALSE(block.IsOn("B", true));
    // An unknown word yields the given default, as a missing key does.
    EXPECT_TRUE(block.IsOn("C", true));
    EXPECT_FALSE(block.IsOn("missing", false));
    EXPECT_EQ(block.Number("Q", 75), 42);
    // The whole value must be a number: 4x gives the default 75, not 4.
    EXPECT_EQ(block.Number("R", 75), 75);
    EXPECT_EQ(block.Number("S", 75), -7);
    EXPECT_EQ(block.Number("missing", 75), 75);
    EXPECT_TRUE(block.Is("W", "PAETH"));
    // Case is ignored, but a mere beginning of the value does not match.
    EXPECT_FALSE(block.Is("W", "PAET"));
    EXPECT_EQ(block.Text("missing"), "");
}

TEST(ImageFormat, FollowsTheExtensionWhateverItsCase) {
    // The last extension of the name decides, so b.gif.jpg is JPEG, and a dot in a folder name
    // does not count.
    struct CCase {
        const char* szPath;
        EImageFormat eFormat;
    } const cases[] = {
        {"/a/b.jpg", EImageFormat::Jpeg},
        {"/a/b.JPEG", EImageFormat::Jpeg},
        {"b.Jpe", EImageFormat::Jpeg},
        {"/a/b.jfif", EImageFormat::Jpeg},
        {"/a/b.png", EImageFormat::Png},
        {"/a/b.TIF", EImageFormat::Tiff},
        {"/a/b.tiff", EImageFormat::Tiff},
        {"/a/b.gif", EImageFormat::Gif},
        {"/a/b.bmp", EImageFormat::Bmp},
        {"/a/b.DIB", EImageFormat::Bmp},
        {"/a/b.webp", EImageFormat::Webp},
        {"/a/b.WebP", EImageFormat::Webp},
        {"/a/b.gif.jpg", EImageFormat::Jpeg},
        {"/a.png/b", EImageFormat::None},
        {"/a/b.pcx", EImageFormat::None},
        {"/a/b.", EImageFormat::None},
        {"", EImageFormat::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ImageFormatFromPath(c.szPath), c.eFormat) << c.szPath;
}

} // namespace
