// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/save_options_replay.h"

#include "rastella/rastella.h"

// Builds each save's options from one constant snapshot; only the pending append flag changes, and
// SetFinalVariables reads it, so that call belongs after the saves.
CSaveOptionsReplay::CSaveOptionsReplay(const CSaveOptions& base, int jpegQuality)
    : m_base(base), m_nJpegQuality(jpegQuality), m_bAppendPending(base.m_bAppend) {}

CSaveOptions CSaveOptionsReplay::Picture() const {
    CSaveOptions options = m_base;
    if (m_nJpegQuality > 0)
        options.m_nQuality = m_nJpegQuality;
    options.m_bCompress = m_nJpegQuality > 0;
    return options;
}

CSaveOptions CSaveOptionsReplay::Thumbnail(bool compress) const {
    CSaveOptions options = m_base;
    options.m_nQuality = kThumbnailQuality;
    options.m_bCompress = compress;
    return options;
}

void CSaveOptionsReplay::SetFinalVariables(const std::vector<CPictureSteps>& steps) const {
    for (const CPictureSteps& picture : steps) {
        if (picture.m_bFullOpened) {
            if (m_nJpegQuality > 0)
                LOSSY_QUALITY = m_nJpegQuality;
            COMPRESS = 0;
        }
        // The last step wins: with quality 90, an opened picture sets 90 and its converted
        // thumbnail then leaves 75.
        if (picture.m_bThumbConverted)
            LOSSY_QUALITY = kThumbnailQuality;
    }
    // If no save took the append, APPEND stays set.
    if (m_base.m_bAppend && !AppendPending())
        APPEND = 0;
}
