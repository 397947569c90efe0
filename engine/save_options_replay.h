// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The imaging library's save option variables as a conversion of the pictures one by one, with
// the library's own calls, would have them. The run snapshots the variables once, hands every
// save explicit options built from that snapshot, and at the end leaves the variables as the
// one-by-one conversion would have left them.

#include "rastella/core/save_options.h"

#include <atomic>
#include <vector>

// What converting one picture did to the variables in a one-by-one run.
struct CPictureSteps {
    bool m_bFullOpened = false;     // the full-size step opened the picture (COMPRESS ends 0)
    bool m_bThumbConverted = false; // the thumbnail step set the quality to the thumbnail's
};

class CSaveOptionsReplay {
  public:
    // The thumbnails' quality, whatever the pictures'.
    static constexpr int kThumbnailQuality = 75;

    // `base`: the variables as the run found them; `jpegQuality` below 1 makes the full-size
    // pictures GIF files.
    CSaveOptionsReplay(const CSaveOptions& base, int jpegQuality);

    // Full-size pictures and screen copies.
    CSaveOptions Picture() const;
    // Thumbnails, with the COMPRESS the one-by-one run holds at that moment.
    CSaveOptions Thumbnail(bool compress) const;
    // COMPRESS as the run found it.
    bool StartsCompressed() const { return m_base.m_bCompress; }
    // True while a page append (APPEND set when the run started) has not gone with a save.
    bool AppendPending() const { return m_bAppendPending.load(); }
    // True once, for the save that takes the pending append; false for every other. Any thread.
    bool TakeAppend() { return m_bAppendPending.exchange(false); }
    // Leaves LOSSY_QUALITY, COMPRESS and APPEND as the one-by-one run would have: `steps` holds
    // every picture's, in image order.
    void SetFinalVariables(const std::vector<CPictureSteps>& steps) const;

  private:
    const CSaveOptions m_base;
    const int m_nJpegQuality;
    std::atomic<bool> m_bAppendPending;
};
