// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the conversion learnt of one picture, for the pages: the sizes of the files it wrote,
// the extra files it wrote and the camera data it read.

#include <string>

struct CPictureFacts {
    bool m_bKnown = false; // the picture was opened by this run's conversion
    // The full-size copy as written; the source's own size where no copy is made.
    int m_nPhotoWidth = 0;
    int m_nPhotoHeight = 0;
    int m_nThumbWidth = 0;
    int m_nThumbHeight = 0;
    // Names of extra files written, in the pages folder; empty when none was.
    std::string m_strThumbDouble;
    std::string m_strScreenCopy;
    int m_nScreenWidth = 0;
    int m_nScreenHeight = 0;
    // Plain text from the file; empty when absent.
    std::string m_strDateTaken; // "YYYY-MM-DD HH:MM"
    std::string m_strCamera;    // "Canon EOS 5D"
    // The WebP files written, in the pages folder; empty when none was. The screen size above
    // is that of whichever screen copy was written (both come from one drawing).
    std::string m_strWebpScreen;
    std::string m_strWebpThumb;
    std::string m_strWebpDouble;
};
