// SPDX-License-Identifier: GPL-3.0-or-later
#include "rastella/core/save_options.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// Checks the exact option text that BuildSaveOptionText makes from a path and a CSaveOptions. Each
// table row starts from default options, lets its function change some of them, and compares the
// whole text, so the order of the lines and the leading carriage return count too. A last test
// uses long values and a long name to show that nothing is cut.
const std::string kJpeg75On = "LOSSY_QUALITY = 75\rOVERWRITE = ON\rCOMPRESS = ON\r";
const std::string kGifDefault = "\rOVERWRITE = ON\rAPPEND = OFF\rCOMPRESS = ON\r";
const std::string kTiffDefault = "\rOVERWRITE = ON\rAPPEND = OFF\rCOMPRESS = ON\r"
                                 "TIFF_COLORMODEL = RGB\rTIFF_COMPRESS = LZW\rTIFF_FILLORDER = 2\r"
                                 "TIFF_ARTIST = \rTIFF_COPYRIGHT = \r";

// One row of the table: fnSet changes a default CSaveOptions before the text is built for szPath.
struct CTextCase {
    const char* szName;
    const char* szPath;
    std::function<void(CSaveOptions&)> fnSet;
    std::string strExpected;
};

// For rows that test the path alone; leaves the options as constructed.
void Defaults(CSaveOptions&) {}

TEST(SaveOptionText, IsBuiltFromTheNamePartAndTheValues) {
    // The extension is searched for within the part after the last slash or backslash, all lower
    // or all upper case. That is why .tiff matches .tif, a.Jpg matches nothing, and a path without
    // a separator gives no text. With two matches, GIF replaces the JPEG text, but WebP does not.
    const CTextCase cases[] = {
        {"jpg", "/out/a.jpg", Defaults, kJpeg75On},
        {"JPG upper", "/out/a.JPG", Defaults, kJpeg75On},
        {"jpg compress off", "/out/a.jpg", [](CSaveOptions& o) { o.m_bCompress = false; },
         "LOSSY_QUALITY = 75\rOVERWRITE = ON\rCOMPRESS = OFF\r"},
        {"jpg quality unchecked", "/out/a.jpg", [](CSaveOptions& o) { o.m_nQuality = 140; },
         "LOSSY_QUALITY = 140\rOVERWRITE = ON\rCOMPRESS = ON\r"},
        {"jpeg matches nothing", "/out/a.jpeg", Defaults, ""},
        {"mixed case matches nothing", "/out/a.Jpg", Defaults, ""},
        {"bmp", "/out/a.bmp", Defaults, ""},
        {"tiff holds .tif", "/out/a.tiff", Defaults, kTiffDefault},
        {"gif after jpg wins", "/out/a.gif.jpg", Defaults, kGifDefault},
        {"no separator", "a.jpg", Defaults, ""},
        {"backslash separator", "C:\\out\\a.jpg", Defaults, kJpeg75On},
        {"only the name part", "/x.jpg/a.bmp", Defaults, ""},
        {"webp", "/out/a.webp", [](CSaveOptions& o) { o.m_nQuality = 82; },
         "LOSSY_QUALITY = 82\rOVERWRITE = ON\r"},
        {"WEBP upper", "/out/a.WEBP", Defaults, "LOSSY_QUALITY = 75\rOVERWRITE = ON\r"},
        {"an earlier format's match keeps its text", "/out/a.jpg.webp", Defaults, kJpeg75On},
        {"gif append", "/out/a.gif", [](CSaveOptions& o) { o.m_bAppend = true; },
         "\rOVERWRITE = ON\rAPPEND = ON\rCOMPRESS = ON\r"},
        {"gif interlace", "/out/a.GIF", [](CSaveOptions& o) { o.m_bGifInterlace = true; },
         kGifDefault + "GIF_INTERLACE = ON\r"},
        {"png defaults", "/out/a.png", Defaults,
         "OVERWRITE = ON\rPNG_FILTER = NONE\rPNG_COMPRESS = NONE\r"},
        {"png paeth maximum", "/out/a.PNG",
         [](CSaveOptions& o) {
             // Filter 4 is PAETH and compression 2 is MAXIMUM.
             o.m_nPngFilter = 4;
             o.m_nPngCompress = 2;
         },
         "OVERWRITE = ON\rPNG_FILTER = PAETH\rPNG_COMPRESS = MAXIMUM\r"},
        {"png unknown values", "/out/a.png",
         [](CSaveOptions& o) {
             // The two settings fall back differently when out of range: the filter to NONE, the
             // compression to AVERAGE.
             o.m_nPngFilter = 5;
             o.m_nPngCompress = 7;
         },
         "OVERWRITE = ON\rPNG_FILTER = NONE\rPNG_COMPRESS = AVERAGE\r"},
        {"png negative values", "/out/a.png",
         [](CSaveOptions& o) {
             // Negative values take the same fallbacks as values that are too large.
             o.m_nPngFilter = -1;
             o.m_nPngCompress = -1;
         },
         "OVERWRITE = ON\rPNG_FILTER = NONE\rPNG_COMPRESS = AVERAGE\r"},
        {"tiff everything", "/out/a.TIF",
         [](CSaveOptions& o) {
             o.m_bAppend = true;
             o.m_bCompress = false;
             // Model 3 is CMYK and compression 4 is GROUP4; both names appear in the text in place
             // of the numbers.
             o.m_nTiffColorModel = 3;
             o.m_nTiffCompress = 4;
             o.m_nTiffFillOrder = 1;
             o.m_strArtist = "Ann Example";
             o.m_strCopyright = "(c) 2024";
         },
         "\rOVERWRITE = ON\rAPPEND = ON\rCOMPRESS = OFF\rTIFF_COLORMODEL = CMYK\r"
         "TIFF_COMPRESS = GROUP4\rTIFF_FILLORDER = 1\rTIFF_ARTIST = Ann Example\r"
         "TIFF_COPYRIGHT = (c) 2024\r"},
        {"tiff compression 5", "/out/a.tif", [](CSaveOptions& o) { o.m_nTiffCompress = 5; },
         "\rOVERWRITE = ON\rAPPEND = OFF\rCOMPRESS = ON\rTIFF_COLORMODEL = RGB\r"
         "TIFF_COMPRESS = PACKBITS\rTIFF_FILLORDER = 2\rTIFF_ARTIST = \rTIFF_COPYRIGHT = \r"},
        {"line breaks in texts cannot add options", "/out/a.tif",
         [](CSaveOptions& o) {
             // A raw carriage return would end the artist line and start a second OVERWRITE line,
             // and COptionBlock lets the last one win. The break becomes a blank, so the words
             // stay part of the artist.
             o.m_strArtist = "Ann\rOVERWRITE = OFF";
             o.m_strCopyright = "x\nAPPEND = ON";
         },
         "\rOVERWRITE = ON\rAPPEND = OFF\rCOMPRESS = ON\rTIFF_COLORMODEL = RGB\r"
         "TIFF_COMPRESS = LZW\rTIFF_FILLORDER = 2\rTIFF_ARTIST = Ann OVERWRITE = OFF\r"
         "TIFF_COPYRIGHT = x APPEND = ON\r"},
    };
    for (const auto& c : cases) {
        // Fresh options for each row keep one row's changes out of the next.
        CSaveOptions options;
        c.fnSet(options);
        EXPECT_EQ(BuildSaveOptionText(c.szPath, options), c.strExpected) << c.szName;
    }
}

TEST(SaveOptionText, LongValuesAndNamesAreNotCut) {
    CSaveOptions options;
    options.m_strArtist = std::string(1023, 'a');
    options.m_strCopyright = std::string(1023, 'c');
    // The name is 304 characters long with its extension, and the path must still be recognised as
    // TIFF.
    const std::string text = BuildSaveOptionText("/out/" + std::string(300, 'n') + ".tif", options);
    // Including the closing carriage return in the search proves that the value ends where it
    // should.
    EXPECT_NE(text.find("TIFF_ARTIST = " + options.m_strArtist + "\r"), std::string::npos);
    EXPECT_NE(text.find("TIFF_COPYRIGHT = " + options.m_strCopyright + "\r"), std::string::npos);
}

} // namespace
