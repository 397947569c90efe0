// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The picture words that make a run write or read more than the full-size copy and the
// thumbnail. A style gets the extra files only when one of its templates names them, so that
// styles without these words publish exactly the files they always did.

#include <string>

// The words of a picture's extra outputs and of its camera data.
inline constexpr char g_strThumbDoubleWord[] = "THUMBDOUBLE";
inline constexpr char g_strScreenCopyWord[] = "SCREENCOPY";
inline constexpr char g_strDateTakenWord[] = "DATETAKEN";
inline constexpr char g_strCameraModelWord[] = "CAMERAMODEL";
// WebP versions of the screen-size copy, of the thumbnail and of the double-density thumbnail,
// and the width of the WebP screen copy (for a srcset beside the JPEG's, as each word is filled
// once per picture). Placeholders are found by substring, so no word holds or is held by
// another: these start with WEBP rather than end with it.
inline constexpr char g_strWebpScreenWord[] = "WEBPSCREEN";
inline constexpr char g_strWebpWidthWord[] = "WEBPWIDTH";
inline constexpr char g_strWebpThumbWord[] = "WEBPTHUMB";
inline constexpr char g_strWebpDoubleWord[] = "WEBPDOUBLE";
// Not a file or camera word: the text naming the picture, for an alt attribute.
inline constexpr char g_strAltTextWord[] = "ALTTEXT";

struct CStyleWords {
    bool m_bThumbDouble = false; // a double-density thumbnail of every picture
    bool m_bScreenCopy = false;  // a screen-size copy of every picture larger than a screen
    bool m_bCameraData = false;  // the date taken and the camera, read from the picture's file
    // WebP files written from the same decodes as the screen copy, the thumbnail and the double.
    bool m_bWebpScreen = false;
    bool m_bWebpThumb = false;
    bool m_bWebpDouble = false;
};

// What the templates of the style folder ask for: files named *.htm* that hold a layout tag.
CStyleWords ScanStyleWords(const std::string& styleFolder);
