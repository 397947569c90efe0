// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/conversion_plan.h"

#include "platform/files/fs_paths.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>

namespace {

// The smaller of the two factors, the second when they are equal; sizes truncated.
CImageSize Fit(int width, int height, int boxWidth, int boxHeight) {
    const double sx = static_cast<double>(boxWidth) / width;
    const double sy = static_cast<double>(boxHeight) / height;
    const double s = sx < sy ? sx : sy;
    return {static_cast<int>(width * s), static_cast<int>(height * s), true};
}

} // namespace

CImageSize FullSizeFor(int width, int height, int maxWidth, int maxHeight) {
    if (width <= 0 || height <= 0 || maxWidth <= 0 || maxHeight <= 0 ||
        (width <= maxWidth && height <= maxHeight))
        return {width, height, false};
    return Fit(width, height, maxWidth, maxHeight);
}

CImageSize ThumbnailSizeFor(int width, int height, int boxWidth, int boxHeight) {
    if (width <= 0 || height <= 0)
        return {0, 0, false};
    return Fit(width, height, boxWidth, boxHeight);
}

CImageSize ThumbDoubleSizeFor(int width, int height, int boxWidth, int boxHeight) {
    const CImageSize size = ThumbnailSizeFor(width, height, boxWidth * 2, boxHeight * 2);
    if (size.m_nWidth <= 0 || size.m_nHeight <= 0 || size.m_nWidth > width ||
        size.m_nHeight > height)
        return {0, 0, false};
    return size;
}

CImageSize ScreenSizeFor(int width, int height) {
    if (width <= kScreenEdge && height <= kScreenEdge)
        return {0, 0, false};
    // In whole numbers, so that the long edge is the screen's exactly.
    const auto scaled = [](int side, int longSide) {
        return std::max(1, static_cast<int>(std::int64_t{side} * kScreenEdge / longSide));
    };
    if (width >= height)
        return {kScreenEdge, scaled(height, width), true};
    return {scaled(width, height), kScreenEdge, true};
}

CConversionPlan::CConversionPlan(const CAlbumateSettings& settings,
                                 const std::vector<IMAGEENTRY>& images,
                                 const CStylePlaceholders& placeholders)
    : m_bFullSize(settings.m_strPagesFolder != settings.m_strSourceFolder),
      m_bCameraData(placeholders.m_bCameraData) {
    const auto inPages = [&](const std::string& name) {
        return name.empty() ? name : JoinPath(settings.m_strPagesFolder, name);
    };
    std::map<std::string, int> lastWriter;
    for (const IMAGEENTRY& entry : images) {
        const int i = Count();
        CItem item{entry.m_strPath,
                   inPages(EntryPictureName(entry, settings.m_nJpegQuality)),
                   inPages(EntryThumbnailName(entry)),
                   inPages(EntryThumbDoubleName(entry, placeholders)),
                   inPages(EntryScreenCopyName(entry, placeholders, settings.m_nJpegQuality)),
                   inPages(EntryWebpScreenName(entry, placeholders)),
                   inPages(EntryWebpThumbName(entry, placeholders)),
                   inPages(EntryWebpDoubleName(entry, placeholders))};
        item.m_strOpenPath = entry.m_strOpenPath;
        std::vector<int> predecessors;
        for (const std::string* output :
             {&item.m_strPicture, &item.m_strThumbnail, &item.m_strThumbDouble,
              &item.m_strScreenCopy, &item.m_strWebpScreen, &item.m_strWebpThumb,
              &item.m_strWebpDouble}) {
            if ((output == &item.m_strPicture && !m_bFullSize) || output->empty())
                continue;
            auto [at, fresh] = lastWriter.try_emplace(*output, i);
            if (!fresh) {
                if (at->second != i)
                    predecessors.push_back(at->second);
                at->second = i;
            }
        }
        m_arrItems.push_back(std::move(item));
        m_arrPredecessors.push_back(std::move(predecessors));
    }
}

int CProgressSteps::Advance() {
    m_dPosition += m_dStep;
    return static_cast<int>(m_dPosition);
}

std::string CProgressSteps::Text(int i) {
    char text[64];
    std::snprintf(text, sizeof text, "Preparing image %d of %d", i + 1, m_nCount);
    m_strLastText = text;
    return m_strLastText;
}
