// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The exported option variables as a save reads them at this moment. Inline, so that it reads
// the variables of whichever side includes it: the library's own, or the ones a program sees
// through the library.

#include "rastella/core/save_options.h"
#include "rastella/rastella.h"

#include <cstring>
#include <string>

inline CSaveOptions CurrentSaveOptions() {
    // A text variable need not end within its buffer; reading stops at its end either way.
    auto text = [](const char* value, std::size_t size) {
        return std::string(value, strnlen(value, size));
    };
    CSaveOptions options;
    options.m_nQuality = LOSSY_QUALITY;
    options.m_bCompress = COMPRESS != 0;
    options.m_bAppend = APPEND != 0;
    options.m_bGifInterlace = GIF_INTERLACE != 0;
    options.m_nPngFilter = PNG_FILTER;
    options.m_nPngCompress = PNG_COMPRESS;
    options.m_nTiffCompress = TIFF_COMPRESS;
    options.m_nTiffColorModel = TIFF_COLORMODEL;
    options.m_nTiffFillOrder = TIFF_FILLORDER;
    options.m_strArtist = text(TIFF_ARTIST, sizeof TIFF_ARTIST);
    options.m_strCopyright = text(TIFF_COPYRIGHT, sizeof TIFF_COPYRIGHT);
    return options;
}
