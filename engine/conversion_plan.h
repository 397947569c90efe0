// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the image conversion derives before it touches a picture: output names, target sizes
// and progress positions. Pure, so every path of the conversion shares one arithmetic.

#include "engine/albumate_settings.h"
#include "engine/image_entry.h"

#include <string>
#include <vector>

struct CImageSize {
    int m_nWidth = 0;
    int m_nHeight = 0;
    bool m_bShrink = false; // the full-size copy is stretched to this size
};

// The full-size copy: shrunk to fit maxWidth x maxHeight only when it exceeds one of them and
// both are set (above 0).
CImageSize FullSizeFor(int width, int height, int maxWidth, int maxHeight);
// The thumbnail: fitted to the box, small pictures enlarged; a box side of 0 gives size 0.
CImageSize ThumbnailSizeFor(int width, int height, int boxWidth, int boxHeight);
// The double-density thumbnail: fitted to the box of twice the size; size 0 when the picture
// is too small to fill it without enlarging (the normal thumbnail serves then).
CImageSize ThumbDoubleSizeFor(int width, int height, int boxWidth, int boxHeight);

// The long edge of a screen-size copy: sharp on a phone at three times density (about 1200
// pixels across) and on a desktop page at 1x, at a third of the bytes of a 2048 px copy;
// the viewer offers the full-size copy for more.
inline constexpr int kScreenEdge = 1600;
// The screen-size copy of a full-size copy of width x height: size 0 when the copy is no
// larger than a screen (the full-size copy serves then).
CImageSize ScreenSizeFor(int width, int height);

class CConversionPlan {
  public:
    struct CItem {
        std::string m_strSource;    // the source as found: names it in records and messages
        std::string m_strPicture;   // full-size copy in the pages folder
        std::string m_strThumbnail; // thumbnail in the pages folder
        // The extra outputs in the pages folder; empty when not asked for.
        std::string m_strThumbDouble;
        std::string m_strScreenCopy;
        std::string m_strWebpScreen;
        std::string m_strWebpThumb;
        std::string m_strWebpDouble;
        // Outputs an update found current and does not write again: the full-size group (the
        // full-size and screen-size copies) and the thumbnail group.
        bool m_bPictureKept{false};
        bool m_bThumbnailKept{false};
        // The path the source is read by (see SourceOpenPath); empty: m_strSource.
        std::string m_strOpenPath{};
        const std::string& OpenPath() const {
            return m_strOpenPath.empty() ? m_strSource : m_strOpenPath;
        }
    };

    CConversionPlan(const CAlbumateSettings& settings, const std::vector<IMAGEENTRY>& images,
                    const CStylePlaceholders& placeholders = {});

    // Full-size copies are made unless the pages folder is the source folder itself.
    bool MakesFullSize() const { return m_bFullSize; }
    // The date taken and the camera are read from every source.
    bool ReadsCameraData() const { return m_bCameraData; }
    int Count() const { return static_cast<int>(m_arrItems.size()); }
    const CItem& Item(int i) const { return m_arrItems[static_cast<std::size_t>(i)]; }
    void KeepOutputs(int i, bool picture, bool thumbnail) {
        m_arrItems[static_cast<std::size_t>(i)].m_bPictureKept = picture;
        m_arrItems[static_cast<std::size_t>(i)].m_bThumbnailKept = thumbnail;
    }
    // Earlier items that write a file this item writes too: their files must be written
    // first, so that the later item's files win. A run gives every entry names of its own, so
    // there the lists are empty.
    const std::vector<int>& Predecessors(int i) const {
        return m_arrPredecessors[static_cast<std::size_t>(i)];
    }

  private:
    bool m_bFullSize;
    bool m_bCameraData;
    std::vector<CItem> m_arrItems;
    std::vector<std::vector<int>> m_arrPredecessors;
};

// The text a run shows before the conversion reports.
inline constexpr char kProgressStartingText[] = "Starting...";

// The progress of the conversion: 50 steps shared by the images, positions truncated from the
// running sum.
class CProgressSteps {
  public:
    explicit CProgressSteps(int count) : m_nCount(count), m_dStep(count > 0 ? 50.0 / count : 0) {}
    // Moves on by one image; returns the position to show.
    int Advance();
    // "Preparing image i + 1 of count".
    std::string Text(int i);
    // The text on show after the last report of the conversion.
    const std::string& LastText() const { return m_strLastText; }

  private:
    int m_nCount;
    double m_dStep;
    double m_dPosition = 0.0;
    std::string m_strLastText = kProgressStartingText;
};
