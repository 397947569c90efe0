// SPDX-License-Identifier: GPL-3.0-or-later
// The first phase of a run: a full-size copy and a thumbnail of every image, written into the
// pages folder through the imaging library. A picture that cannot be read is skipped in silence.
#include "engine/albumate_engine.h"

#include "engine/conversion_plan.h"
#include "engine/parallel_conversion.h"
#include "rastella/rastella.h"

#include <algorithm>
#include <string>
#include <thread>

namespace {

// No fill: the canvas of a stretched copy is covered by the picture.
constexpr COLORREF kNoFill = static_cast<COLORREF>(-1);

} // namespace

void CAlbumateEngine::ConvertFullSize(const std::string& source, const std::string& target) {
    const CAlbumateSettings& s = m_settings;
    HIMAGE image = InitImageFile(source.c_str());
    if (!image)
        return;
    if (s.m_nJpegQuality > 0)
        SetQuality(image, s.m_nJpegQuality);
    const CImageSize size =
        FullSizeFor(GetWidth(image), GetHeight(image), s.m_nImageMaxWidth, s.m_nImageMaxHeight);
    if (size.m_bShrink)
        StretchImage(&image, size.m_nWidth, size.m_nHeight, 0, COLORONCOLOR, kNoFill);
    const int converted =
        s.m_nJpegQuality > 0 ? ChangeColorDepth(&image, 24, 32) : ChangeColorDepth(&image, 8, 32);
    // The pixels are read here rather than inside the save, so that a stop request made
    // while a large picture is read is seen before its save starts.
    if (converted)
        LoadImageIntoMemory(&image);
    if (converted && !Stopping()) {
        COMPRESS = s.m_nJpegQuality > 0 ? 1 : 0;
        if (!m_createdOutput.Write(target, [&] { return SaveImage(image, target.c_str()) != 0; }))
            NoteFailure(target);
    }
    COMPRESS = 0;
    DeleteImage(image);
}

void CAlbumateEngine::ConvertThumbnail(const std::string& source, const std::string& target) {
    const CAlbumateSettings& s = m_settings;
    HIMAGE image = InitImageFile(source.c_str());
    if (!image)
        return;
    if (ChangeColorDepth(&image, 24, 32)) {
        SetQuality(image, 75);
        const CImageSize size = ThumbnailSizeFor(GetWidth(image), GetHeight(image),
                                                 s.m_nThumbMaxWidth, s.m_nThumbMaxHeight);
        StretchImage(&image, size.m_nWidth, size.m_nHeight, 0, COLORONCOLOR, kNoFill);
        if (!Stopping() &&
            !m_createdOutput.Write(target, [&] { return SaveImage(image, target.c_str()) != 0; }))
            NoteFailure(target);
    }
    DeleteImage(image);
}

int CAlbumateEngine::ConvertImages() {
    const int count = ImageCount();
    const CConversionPlan plan(m_settings, m_arrImages);
    CProgressSteps progress(count);
    const int threads = std::min(
        count, m_nConversionThreads > 0 ? m_nConversionThreads
                                        : static_cast<int>(std::thread::hardware_concurrency()));
    if (threads > 1 && ParallelConversionApplies()) {
        const CParallelConversionResult result = ConvertInParallel(
            plan, m_settings, threads,
            [&](int i) { ReportProgress(progress.Advance(), 100, progress.Text(i)); },
            *m_pStopRequest, m_createdOutput);
        for (const std::string& path : result.m_arrFailedFiles)
            NoteFailure(path);
    } else {
        for (int i = 0; i < count; ++i) {
            StopPoint();
            const CConversionPlan::CItem& item = plan.Item(i);
            if (plan.MakesFullSize())
                ConvertFullSize(item.m_strSource, item.m_strPicture);
            StopPoint();
            ConvertThumbnail(item.m_strSource, item.m_strThumbnail);
            ReportProgress(progress.Advance(), 100, progress.Text(i));
        }
    }
    StopPoint();
    // The bar ends at 50 whatever the rounding; the text stays.
    ReportProgress(50, 0, progress.LastText());
    return count;
}
