// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The picture placeholders that make a run write or read more than the full-size copy and the
// thumbnail. A style gets the extra files only when one of its templates holds them, so that
// styles without these placeholders publish exactly the files they always did.

#include <string>

// The placeholders of a picture's extra outputs and of its camera data.
inline constexpr char g_strThumbDoublePlaceholder[] = "THUMBDOUBLE";
inline constexpr char g_strScreenCopyPlaceholder[] = "SCREENCOPY";
inline constexpr char g_strDateTakenPlaceholder[] = "DATETAKEN";
inline constexpr char g_strCameraModelPlaceholder[] = "CAMERAMODEL";
// WebP versions of the screen-size copy, of the thumbnail and of the double-density thumbnail,
// and the width of the WebP screen copy (for a srcset beside the JPEG's, as each placeholder is
// filled once per picture). Placeholders are found by substring, so no placeholder holds or is
// held by another: these start with WEBP rather than end with it.
inline constexpr char g_strWebpScreenPlaceholder[] = "WEBPSCREEN";
inline constexpr char g_strWebpWidthPlaceholder[] = "WEBPWIDTH";
inline constexpr char g_strWebpThumbPlaceholder[] = "WEBPTHUMB";
inline constexpr char g_strWebpDoublePlaceholder[] = "WEBPDOUBLE";
// Not a file or camera placeholder: the text naming the picture, for an alt attribute.
inline constexpr char g_strAltTextPlaceholder[] = "ALTTEXT";

struct CStylePlaceholders {
    bool m_bThumbDouble = false; // a double-density thumbnail of every picture
    bool m_bScreenCopy = false;  // a screen-size copy of every picture larger than a screen
    bool m_bCameraData = false;  // the date taken and the camera, read from the picture's file
    // WebP files written from the same decodes as the screen copy, the thumbnail and the double.
    bool m_bWebpScreen = false;
    bool m_bWebpThumb = false;
    bool m_bWebpDouble = false;
    // The templates place an album overview or trail of their own.
    bool m_bAlbumWords = false;
};

// What the templates of the style folder ask for: files named *.htm* that hold a layout tag.
CStylePlaceholders ScanStylePlaceholders(const std::string& styleFolder);
